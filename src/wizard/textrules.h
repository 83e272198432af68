#pragma once

#include <QString>
#include <QValidator>

class QWidget;

namespace wizard {

// How much of text fits in room UTF-16 units without ending in the middle of a character: a
// surrogate pair is kept whole or not at all.
qsizetype wholeCharacters(QStringView text, qsizetype room);

// Whether position falls between the two halves of a surrogate pair.
bool splitsPair(QStringView text, qsizetype position);

// Keeps a one-line box on one line whatever path the text came by (typing, paste, drop, input
// method): each line break (core/linebreaks.h) becomes a space, and a lost half of a character
// goes. With a limit, the box then takes at most that many UTF-16 units, counted after the
// line breaks have become spaces: what does not fit goes from the end of the newest change,
// whole characters at a time, and a change of which nothing fits is refused, so the box's undo
// history stays. The box itself is given no length of its own, which would cut a pasted CR LF
// as two units before it became one space.
class SingleLine final : public QValidator
{
    Q_OBJECT

public:
    explicit SingleLine(QObject* parent, int limit = 0);

    State validate(QString& input, int& position) const override;

Q_SIGNALS:
    // Something typed, pasted or dropped did not fit, whole or in part.
    void refused();

private:
    int m_limit;
    // The text last let through; a change that leaves it as it was is refused instead.
    mutable QString m_accepted;
};

// Tells a screen reader that a box is full when a character does not fit in it: "Не более 57
// символов". Once, until the box's text changes or the box takes the focus again, so a key held
// down is heard once and not at every repeat.
class LimitNotice final : public QObject
{
public:
    LimitNotice(QWidget* box, int limit);

    static QString text(int limit);
    void refused();
    void textChanged() { m_said = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_box;
    int m_limit;
    bool m_said = false;
};

} // namespace wizard
