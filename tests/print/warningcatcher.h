#pragma once

#include <forms/modal.h>

#include <QMessageBox>
#include <QString>

// Answers the next modal window, which should be the printer warning, by pressing its OK
// button, and keeps what it showed.
class WarningCatcher
{
public:
    WarningCatcher();
    // Answers nothing yet: answer() is given to the window that should be the warning.
    explicit WarningCatcher(std::nullptr_t);
    ~WarningCatcher();
    Q_DISABLE_COPY_MOVE(WarningCatcher)

    forms::Modal::Answer answer();

    // Shown at all, and exactly as the print command's warning should look.
    bool shown() const { return m_shown; }
    QString problem() const;

private:
    bool m_shown = false;
    QString m_text;
    QString m_title;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons m_buttons;
    bool m_wasMessageBox = false;
};
