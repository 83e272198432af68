/*
 * An answer is queued for the next modal window; when that window opens, the answer records how it
 * looks and presses OK. problem() then compares the record with the expected warning and names the
 * first difference, or returns an empty string.
 */
#include "warningcatcher.h"

#include <forms/modal.h>

#include <QAbstractButton>
#include <QTest>

using namespace Qt::StringLiterals;

WarningCatcher::WarningCatcher()
{
    forms::Modal::setNextAnswer(answer());
}

WarningCatcher::WarningCatcher(std::nullptr_t)
{
}

forms::Modal::Answer WarningCatcher::answer()
{
    // The lambda keeps a pointer to this catcher, so the catcher must outlive the window that is
    // given the answer.
    return [this](QDialog& dialog) {
        m_shown = true;
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (!box)
            return int(QDialog::Rejected);
        m_wasMessageBox = true;
        m_text = box->text();
        m_title = box->windowTitle();
        m_icon = box->icon();
        m_buttons = box->standardButtons();
        // A box without an OK button is not clicked; its recorded buttons then fail the check in
        // problem().
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
        return box->result();
    };
}

WarningCatcher::~WarningCatcher()
{
    // An answer left unused must not answer some later window.
    forms::Modal::setNextAnswer({});
}

QString WarningCatcher::problem() const
{
    if (!m_shown)
        return u"no warning was shown"_s;
    if (!m_wasMessageBox)
        return u"the modal window was not a message box"_s;
    if (m_text != u"Принтер не готов!"_s)
        return u"the text is \""_s + m_text + u'"';
    if (m_title != u"Ликозор"_s)
        return u"the title is \""_s + m_title + u'"';
    if (m_icon != QMessageBox::Warning)
        return u"the icon is not the warning icon"_s;
    if (m_buttons != QMessageBox::Ok)
        return u"the buttons are not just OK"_s;
    return {};
}
