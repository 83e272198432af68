#pragma once

#include "questionpage.h"

class QLineEdit;

// "Вопрос 3 из 7": what the respondent values most in a modern teacher, one line of text.
class TestFrm3 final : public wizard::QuestionPage
{
    Q_OBJECT

public:
    static constexpr char FormName[] = "TestFrm3";
    TestFrm3();

    QLineEdit* Text1 = nullptr;

protected:
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void Command1_Click() override;
    void Timer1_Timer() override;
};
