#include "textrules.h"

#include <core/linebreaks.h>
#include <forms/announce.h>

#include <QEvent>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace wizard {

bool splitsPair(QStringView text, qsizetype position)
{
    return position > 0 && position < text.size() && text[position - 1].isHighSurrogate() &&
           text[position].isLowSurrogate();
}

qsizetype wholeCharacters(QStringView text, qsizetype room)
{
    if (room <= 0)
        return 0;
    if (room >= text.size())
        return text.size();
    return splitsPair(text, room) ? room - 1 : room;
}

SingleLine::SingleLine(QObject* parent, int limit)
    : QValidator(parent)
    , m_limit(limit)
{
}

QValidator::State SingleLine::validate(QString& input, int& position) const
{
    QString kept;
    kept.reserve(input.size());
    int cursor = position;
    for (qsizetype at = 0; at < input.size(); ++at) {
        const QChar character = input[at];
        if (character.isSurrogate() && !splitsPair(input, at) && !splitsPair(input, at + 1)) {
            if (at < position)
                --cursor;
            continue;
        }
        const qsizetype lineBreak = core::lineBreakAt(input, at);
        if (lineBreak == 0) {
            kept.append(character);
            continue;
        }
        kept.append(u' ');
        if (lineBreak == 2) {
            // The CR of a CR LF goes; its LF becomes the one space.
            if (at < position)
                --cursor;
            ++at;
        }
    }

    const qsizetype excess = m_limit > 0 ? kept.size() - m_limit : 0;
    if (excess > 0) {
        // The newest change ends at the cursor; what does not fit goes from its end.
        qsizetype end = std::clamp<qsizetype>(cursor, excess, kept.size());
        qsizetype start = end - excess;
        if (splitsPair(kept, start))
            --start;
        if (splitsPair(kept, end))
            ++end;
        kept.remove(start, end - start);
        cursor = int(start);
        // The validator's check stays a const call for the box; telling is not a change of it.
        Q_EMIT const_cast<SingleLine*>(this)->refused();
    }

    if (kept == input) {
        m_accepted = kept;
        return Acceptable;
    }
    if (kept == m_accepted)
        return Invalid; // nothing of the change fits: the box stays as it was
    input = kept;
    position = cursor;
    m_accepted = kept;
    return Acceptable;
}

LimitNotice::LimitNotice(QWidget* box, int limit)
    : QObject(box)
    , m_box(box)
    , m_limit(limit)
{
    box->installEventFilter(this);
}

QString LimitNotice::text(int limit)
{
    // After "более" the genitive: one of 1, 21, 31... "символа", of any other count "символов".
    const bool one = limit % 10 == 1 && limit % 100 != 11;
    return u"Не более %1 %2"_s.arg(limit).arg(one ? u"символа"_s : u"символов"_s);
}

void LimitNotice::refused()
{
    // News about the box the respondent is in; a text set by the program is not.
    if (m_said || !m_box->hasFocus())
        return;
    m_said = true;
    forms::announce(m_box, text(m_limit));
}

bool LimitNotice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && event->type() == QEvent::FocusIn)
        m_said = false;
    return false;
}

} // namespace wizard
