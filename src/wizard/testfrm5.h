#pragma once

#include "questionpage.h"

namespace wizard {
class TextBox;
}

// "Вопрос 5 из 7": the moral traits a modern teacher should have, in free text.
class TestFrm5 final : public wizard::QuestionPage
{
    Q_OBJECT

public:
    static constexpr char FormName[] = "TestFrm5";
    TestFrm5();

    wizard::TextBox* Text1 = nullptr;

protected:
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void Command1_Click() override;
    void Timer1_Timer() override;
};
