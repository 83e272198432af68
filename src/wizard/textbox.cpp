#include "textbox.h"

#include "textrules.h"

#include <core/linebreaks.h>

#include <forms/form.h>

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionFrame>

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
    // The text area stands a pixel inside the frame: at a fractional scale it is rounded to
    // device pixels on its own and would cover a row of the frame. The text keeps its place.
    setViewportMargins(1, 1, 1, 1);
    document()->setDocumentMargin(document()->documentMargin() - 1);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { m_changeEnd = position + added; });
    connect(this, &QPlainTextEdit::textChanged, this, &TextBox::keepWithinLimit);
    m_limitNotice = new LimitNotice(this, maxLength);
    connect(this, &QPlainTextEdit::textChanged, m_limitNotice, &LimitNotice::textChanged);
}

QString TextBox::text() const
{
    // Not toPlainText(), which also turns a no-break space into a plain one. The document holds
    // a paragraph separator between its blocks and a line separator for Shift+Enter.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return text;
}

bool TextBox::event(QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return QPlainTextEdit::event(event);
    // Framed as the one-line boxes are: their frame stays whole at every scale, where a
    // panel's frame, drawn on the widget's very edge, loses its top and left rows at 150 %.
    QPainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    // A frame at least a pixel wide: a style that gives a scroll area's frame no width would
    // leave the box without one.
    option.lineWidth =
        std::max(1, style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this));
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    return true;
}

int TextBox::room() const
{
    const QTextCursor cursor = textCursor();
    return m_maxLength - length() + (cursor.selectionEnd() - cursor.selectionStart());
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (lineBreak && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // Enter is the page's while its default button can take it; a line break otherwise.
        for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
            if (auto* form = qobject_cast<forms::Form*>(parent)) {
                if (form->defaultButton() && form->defaultButton()->isEnabled()) {
                    event->ignore();
                    return;
                }
                break;
            }
        }
    }
    const QString typed = event->text();
    // An emoji comes as a surrogate pair, which QChar alone does not call printable.
    const bool printable = !typed.isEmpty() && QChar::isPrint(typed.toUcs4().front());
    if ((lineBreak || printable) && !(event->modifiers() & Qt::ControlModifier) &&
        room() < (lineBreak ? 1 : int(typed.size()))) {
        // A full box takes no further characters; refusing the key keeps the undo history clean.
        event->accept();
        m_limitNotice->refused();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = core::replaceLineBreaks(event->commitString(), u'\n');
    const qsizetype fits = wholeCharacters(commit, room() + event->replacementLength());
    if (commit == event->commitString() && commit.size() == fits) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent trimmed(event->preeditString(), event->attributes());
    trimmed.setCommitString(commit.left(fits), event->replacementStart(),
                            event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&trimmed);
    if (fits < commit.size())
        m_limitNotice->refused();
}

void TextBox::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    // Line breaks of any convention arrive as one character each.
    const QString text = core::replaceLineBreaks(source->text(), u'\n');
    QMimeData fitting;
    const qsizetype fits = wholeCharacters(text, room());
    fitting.setText(text.left(fits));
    QPlainTextEdit::insertFromMimeData(&fitting);
    if (fits < text.size())
        m_limitNotice->refused();
}

void TextBox::keepWithinLimit()
{
    // Whatever path brought text in, the end of the newest change goes, so the cursor stays
    // where the change left it.
    const int excess = length() - m_maxLength;
    if (excess <= 0)
        return;
    int end = std::clamp(m_changeEnd, excess, length());
    int start = end - excess;
    // Half a character never stays behind: a pair on either edge of the cut goes whole.
    const auto pairAt = [this](int position) {
        return position > 0 && document()->characterAt(position - 1).isHighSurrogate() &&
               document()->characterAt(position).isLowSurrogate();
    };
    if (pairAt(start))
        --start;
    if (pairAt(end))
        ++end;
    QTextCursor cut(document());
    cut.setPosition(start);
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

} // namespace wizard
