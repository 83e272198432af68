#include "textbox.h"

#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wizard {

TextBox::TextBox(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_maxLength(maxLength)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { m_changeEnd = position + added; });
    connect(this, &QPlainTextEdit::textChanged, this, &TextBox::keepWithinLimit);
}

int TextBox::room() const
{
    const QTextCursor cursor = textCursor();
    return m_maxLength - length() + (cursor.selectionEnd() - cursor.selectionStart());
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.front().isPrint();
    if ((lineBreak || printable) && !(event->modifiers() & Qt::ControlModifier) &&
        room() < (lineBreak ? 1 : int(typed.size()))) {
        // A full box takes no further characters; refusing the key keeps the undo history clean.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event)
{
    const int fits = std::max(0, room() + event->replacementLength());
    if (event->commitString().size() <= fits) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent trimmed(event->preeditString(), event->attributes());
    trimmed.setCommitString(event->commitString().left(fits), event->replacementStart(),
                            event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&trimmed);
}

void TextBox::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    // Line breaks of any convention arrive as one character each.
    QString text = source->text();
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    QMimeData fitting;
    fitting.setText(text.left(std::max(0, room())));
    QPlainTextEdit::insertFromMimeData(&fitting);
}

void TextBox::keepWithinLimit()
{
    // Whatever path brought text in, the end of the newest change goes, so the cursor stays
    // where the change left it.
    const int excess = length() - m_maxLength;
    if (excess <= 0)
        return;
    const int end = std::clamp(m_changeEnd, excess, length());
    QTextCursor cut(document());
    cut.setPosition(end - excess);
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

} // namespace wizard
