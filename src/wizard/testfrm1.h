#pragma once

#include "questionpage.h"

#include <wizard/answers/answers.h>

#include <array>

class QCheckBox;

// "Вопрос 1 из 7": which kinds of qualities should prevail, any of four.
class TestFrm1 final : public wizard::QuestionPage
{
    Q_OBJECT

public:
    explicit TestFrm1(const wizard::Page& row);

    // Which boxes are ticked, read from the boxes.
    wizard::Qualities qualities() const;

    // Professional, personal, intellectual and academic, communicative.
    std::array<QCheckBox*, 4> Check1{};

private:
    void Timer1_Timer() override;

    // Each box's tick, kept as the boxes change: any state but unticked counts.
    std::array<bool, 4> m_ticked{};
};
