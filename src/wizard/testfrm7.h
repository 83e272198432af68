#pragma once

#include "questionpage.h"

#include <wizard/answers/answers.h>

#include <array>

class QButtonGroup;
class QGroupBox;
class QRadioButton;

// "Последний вопрос": the outward look of the teacher described, by five choices. "Готово"
// ends the survey and shows the result sheet.
class TestFrm7 final : public wizard::QuestionPage
{
    Q_OBJECT

public:
    explicit TestFrm7(const wizard::Page& row);

    // The five choices, read from the options.
    wizard::Looks looks() const;

    QGroupBox* Frame1 = nullptr; // sex
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QGroupBox* Frame2 = nullptr; // age
    std::array<QRadioButton*, 5> Option4{};
    QGroupBox* Frame3 = nullptr; // height
    std::array<QRadioButton*, 4> Option5{};
    QGroupBox* Frame4 = nullptr; // eye colour: Option3(0) to Option3(3)
    QGroupBox* Frame5 = nullptr; // voice: Option3(4) to Option3(7)
    // One set over two frames, so two independent groups.
    std::array<QRadioButton*, 8> Option3{};

    // Each group's buttons by their index in their array: sex 1 and 2 for Option1 and Option2,
    // eyes 0 to 3 and voice 4 to 7 within Option3.
    QButtonGroup* sexGroup = nullptr;
    QButtonGroup* ageGroup = nullptr;
    QButtonGroup* heightGroup = nullptr;
    QButtonGroup* eyesGroup = nullptr;
    QButtonGroup* voiceGroup = nullptr;

private:
    void Timer1_Timer() override;

    // The five groups' checked ids, kept as the choices change; -1 while none is selected.
    std::array<int, 5> m_chosen{-1, -1, -1, -1, -1};
};
