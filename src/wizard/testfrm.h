#pragma once

#include "pagerow.h"
#include "surveypage.h"

#include <forms/controls.h>
#include <wizard/answers/answers.h>

#include <array>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace wizard {
class MonthView;
}

// "Данные пользователя": the respondent's surname, name, patronymic, sex and date of birth.
// The answers stay in these controls while the page is hidden; the result sheet reads them.
class TestFrm final : public wizard::SurveyPage
{
    Q_OBJECT

public:
    explicit TestFrm(const wizard::Page& row);

    // The respondent's sex, names and birth date, read from the controls.
    wizard::Respondent respondent() const;

    forms::Label* Label1 = nullptr; // header strip
    forms::Label* Label2 = nullptr;
    // Female figure, male figure: the one of the selected sex shows.
    std::array<forms::Label*, 2> Image1{};
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr; // male
    QRadioButton* Option2 = nullptr; // female
    forms::Label* Label3 = nullptr;
    wizard::MonthView* MonthView1 = nullptr;
    forms::Label* Label4 = nullptr;
    QLineEdit* Text1 = nullptr; // surname
    forms::Label* Label5 = nullptr;
    QLineEdit* Text2 = nullptr; // name
    forms::Label* Label6 = nullptr;
    QLineEdit* Text3 = nullptr; // patronymic
    forms::Line* Line1 = nullptr;
    forms::Line* Line2 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void Form_Load() override;

private:
    void Option1_Click();
    void Option2_Click();
    void Timer1_Timer();
    void Command1_Click();

    // Whether each of the three names is given, kept as the boxes change, so that the
    // completion rule reads three flags and not three texts.
    std::array<bool, 3> m_named{};
    // The state the completion rule last gave "Далее >".
    bool m_forwardEnabled = true;
};
