#pragma once

#include <QDialog>

#include <array>

namespace forms {
class FrameCentring;
class Label;
} // namespace forms

// The About box: title, icon, author, release date and support address. A click almost
// anywhere closes it.
class AboutFrm final : public QDialog
{
    Q_OBJECT

public:
    explicit AboutFrm(QWidget* parent = nullptr);

    forms::Label* Image1 = nullptr;
    forms::Label* Image2 = nullptr;
    forms::Label* Label2 = nullptr;
    std::array<forms::Label*, 3> Label1{};

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Click();
    void Label1_Click(int index);
    QPixmap m_background;
    forms::FrameCentring* m_centring = nullptr;
};
