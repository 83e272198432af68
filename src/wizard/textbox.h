#pragma once

#include <QPlainTextEdit>

namespace wizard {

class LimitNotice;

// A text box of several lines that wraps its text and takes at most maxLength characters, a
// line break counting as one. Characters are UTF-16 units, as in the one-line boxes, and a
// character is taken whole or not at all. Every line break that comes in (core/linebreaks.h)
// becomes one before it is counted. The limit holds for typing, paste, drop and input methods
// alike: what does not fit is not taken. The text reads back as it was typed, each line break
// as LF; a no-break space stays one.
class TextBox final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TextBox(int maxLength, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text) { setPlainText(text); }
    int length() const { return document()->characterCount() - 1; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Characters that can still come in at the cursor, replacing the selection.
    int room() const;
    void keepWithinLimit();

    LimitNotice* m_limitNotice = nullptr;
    int m_maxLength;
    int m_changeEnd = 0;
};

} // namespace wizard
