#pragma once

#include "questionpage.h"

namespace wizard {
class TextBox;
}

// "Вопрос 2 из 7": which qualities modern teachers lack, in free text.
class TestFrm2 final : public wizard::QuestionPage
{
    Q_OBJECT

public:
    static constexpr char FormName[] = "TestFrm2";
    TestFrm2();

    wizard::TextBox* Text1 = nullptr;

protected:
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void Command1_Click() override;
    void Timer1_Timer() override;
};
