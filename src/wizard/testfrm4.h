#pragma once

#include "questionpage.h"

#include <wizard/answers/answers.h>

#include <array>

class QButtonGroup;
class QRadioButton;

// "Вопрос 4 из 7": what shapes the image of a modern teacher, one of five.
class TestFrm4 final : public wizard::QuestionPage
{
    Q_OBJECT

public:
    explicit TestFrm4(const wizard::Page& row);

    // The selected option and its caption, read from the options.
    wizard::Influence influence() const;

    // One exclusive group on the page; the selected caption is the answer's wording.
    std::array<QRadioButton*, 5> Option1{};
    // Option1 by index.
    QButtonGroup* influenceGroup = nullptr;

private:
    void Timer1_Timer() override;

    // The group's checked id, kept as the choice changes; -1 while none is selected.
    int m_influence = -1;
};
