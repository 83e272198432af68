/*
 * Turns the survey's answers and today's date into the captions of the result sheet. composeSheet
 * calls one function for each sentence and files the result under its label number, as two texts:
 * the plain caption, and the drawn one in which typed parts are wrapped in directional isolates.
 * Sentences left without an answer end up in the list of labels to hide instead. The functions
 * share no state and depend only on their arguments. Fitting the respondent's row is a separate
 * step for the caller, who passes the names and age kept in SheetText to fitRespondentLine
 * together with a way to measure text.
 */
#include "composition.h"

#include <core/giventext.h>
#include <core/linebreaks.h>

#include <QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace sheet::text {

namespace {

// The opening's last characters, "влияет  только", that give way to the plural verb.
constexpr qsizetype singularEndingLength = 14;

// A text that is not given stands as an empty one.
QString given(const QString& typed)
{
    // What counts as given is decided by core::isGiven alone, so a name made only of characters
    // that draw nothing becomes empty here too.
    return core::isGiven(typed) ? typed : QString();
}

// The respondent's names on one row each, in the order they are written.
std::array<QString, 3> namesOf(const Respondent& respondent)
{
    return {singleLine(given(respondent.surname)), singleLine(given(respondent.name)),
            singleLine(given(respondent.patronymic))};
}

// The part of the row that is never cut: 21 gives ", 21 года", while -1 gives ",-1 лет", since
// ageText puts no space before a minus sign.
QString ageTail(int age)
{
    return u',' + ageText(age) + yearWord(age);
}

} // namespace

QString singleLine(const QString& typed)
{
    return core::replaceLineBreaks(typed, u' ');
}

QString isolated(const QString& typed)
{
    const QString line = singleLine(typed);
    QString shown;
    // Room for the outer pair of marks; closing typed isolates below may still make the text
    // longer.
    shown.reserve(line.size() + 2);
    shown += QChar(firstStrongIsolate);
    // Counts the typed isolates still open. The outer one is not counted, so at zero a typed end
    // mark could only close the outer one.
    int open = 0;
    for (const QChar character : line) {
        switch (character.unicode()) {
        case leftToRightIsolate:
        case rightToLeftIsolate:
        case firstStrongIsolate:
            ++open;
            break;
        case popDirectionalIsolate:
            // The continue belongs to the loop, not the switch, and so skips the append below; a
            // break here would keep the unmatched mark.
            if (open == 0)
                continue;
            --open;
            break;
        default:
            break;
        }
        shown += character;
    }
    // Typed isolates are closed before the outer one: a text of FSI and "a" comes out as FSI FSI a
    // PDI PDI.
    for (; open > 0; --open)
        shown += QChar(popDirectionalIsolate);
    shown += QChar(popDirectionalIsolate);
    return shown;
}

QString dateLine(QDate today, const QStringList& monthNames)
{
    // value() gives an empty string for an index outside the list, so a list that is too short
    // leaves the month out instead of failing.
    return QString::number(today.day()) + u' ' + monthNames.value(today.month() - 1) + u' ' +
           QString::number(today.year()) + u" года";
}

QString participle(bool male)
{
    return male ? u"Опрошен "_s : u"Опрошена "_s;
}

int ageInYears(QDate today, int birthYear, int birthMonth, int birthDay)
{
    // The difference in years counts this year's birthday as past, and one is taken off if it is
    // still to come: born on 15 February 1989, a person is 20 on 14 February 2010. Someone born on
    // 29 February turns a year older on 1 March in a common year.
    int age = today.year() - birthYear;
    if (today.month() < birthMonth)
        --age;
    else if (today.month() == birthMonth && today.day() < birthDay)
        --age;
    return age;
}

QString ageText(int age)
{
    if (age < 0)
        return QString::number(age);
    return u' ' + QString::number(age);
}

QString yearWord(int age)
{
    // Division drops the fraction toward zero, so -1 / 10 is 0, the same as for 1 to 9. The
    // correction gives every negative age tens below zero.
    int tens = age / 10;
    if (age % 10 < 0)
        --tens; // round down, not toward zero
    // Tens of 1 are the ages 10 to 19. For 111 the tens are 11, so it passes this test and needs
    // the next one.
    if (tens == 1 || tens < 0)
        return u" лет"_s;
    // 111, 211, ... are read "...одиннадцати", which takes "лет" like 11 itself.
    if (age % 100 == 11)
        return u" лет"_s;
    return ageText(age).endsWith(u'1') ? u" года"_s : u" лет"_s;
}

// Both spaces between the names stand even when a name is missing: without a patronymic the row
// reads "Петрова Анна , 21 года".
QString respondentLine(const QString& surname, const QString& name, const QString& patronymic,
                       int age)
{
    return singleLine(given(surname)) + u' ' + singleLine(given(name)) + u' ' +
           singleLine(given(patronymic)) + ageTail(age);
}

QString shownRespondentLine(const Respondent& respondent, std::optional<qsizetype> namesKept)
{
    const std::array<QString, 3> names = namesOf(respondent);
    if (!namesKept) {
        return isolated(names[0]) + u' ' + isolated(names[1]) + u' ' + isolated(names[2]) +
               ageTail(respondent.age);
    }
    // The names as one run of text, its spaces included, cut where it ends; spaces and what
    // draws nothing just before the cut go, so the ellipsis follows a letter.
    QString joined = names[0] + u' ' + names[1] + u' ' + names[2];
    // Any count is accepted: a negative one keeps nothing, one past the end keeps all the names.
    joined.truncate(std::clamp<qsizetype>(*namesKept, 0, joined.size()));
    while (!joined.isEmpty()) {
        // A character outside the basic plane takes two units; both are judged and removed
        // together, so that trimming never splits it.
        const bool pair = joined.size() > 1 && joined.back().isLowSurrogate() &&
                          joined[joined.size() - 2].isHighSurrogate();
        const QStringView last = QStringView(joined).last(pair ? 2 : 1);
        if (!last.front().isSpace() && core::isGiven(last))
            break;
        joined.chop(last.size());
    }
    // The trimmed run is dealt out to the names again so that each gets an isolate of its own.
    // With "Петрова" and "Анна" cut at 9, the surname takes 7, the space 1 and the name 1, which
    // gives "Петрова А…" before the age.
    QString shown;
    qsizetype left = joined.size();
    for (std::size_t index = 0; index < names.size() && left > 0; ++index) {
        // The joining space uses up one unit of the cut. The trimmed run never ends in a space, so
        // at least one unit is left after it.
        if (index > 0) {
            shown += u' ';
            --left;
        }
        const qsizetype taken = std::min(left, names[index].size());
        shown += isolated(names[index].first(taken));
        left -= taken;
    }
    // When nothing of the names is kept, the row is just the ellipsis and the age.
    return shown + QChar(ellipsis) + ageTail(respondent.age);
}

FittedLine fitRespondentLine(const Respondent& respondent, const LineFits& fits)
{
    const QString whole = shownRespondentLine(respondent);
    // (9 - 6) / 0.25 gives 12 steps, so thirteen sizes are tried. Quarters are exact in a float,
    // so the last size is exactly 6.
    const int steps = int((respondentPoints - smallestRespondentPoints) / respondentPointsStep);
    for (int step = 0; step <= steps; ++step) {
        const float points = respondentPoints - float(step) * respondentPointsStep;
        if (fits(points, whole))
            return {points, whole};
    }

    // The longest start of the names, in whole characters, that fits before the ellipsis.
    const std::array<QString, 3> names = namesOf(respondent);
    // Must be joined just as in shownRespondentLine, because lengths measured on this text are
    // used as cuts there.
    const QString joined = names[0] + u' ' + names[1] + u' ' + names[2];
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, joined);
    // Moves a length back to the nearest character boundary, so that a letter is not parted from
    // its combining marks.
    const auto wholeCharacters = [&characters](qsizetype length) {
        characters.setPosition(length);
        if (!characters.isAtBoundary())
            characters.toPreviousBoundary();
        // The finder's position is -1 when there is no boundary to go back to, as in an empty
        // text.
        return std::max<qsizetype>(0, characters.position());
    };
    const auto cutAt = [&](qsizetype length) {
        return shownRespondentLine(respondent, length);
    };
    // Halves the gap between a length taken to fit and one known to be too long; the full length
    // starts as too long because the whole line has just failed at this size. This relies on a
    // shorter start fitting wherever a longer one does. Zero is never measured, so if nothing fits
    // the result is still the ellipsis and the age.
    qsizetype kept = 0;
    qsizetype tooLong = joined.size();
    while (tooLong - kept > 1) {
        const qsizetype middle = kept + (tooLong - kept) / 2;
        if (fits(smallestRespondentPoints, cutAt(wholeCharacters(middle))))
            kept = middle;
        else
            tooLong = middle;
    }
    return {smallestRespondentPoints, cutAt(wholeCharacters(kept))};
}

QString qualities(const std::array<bool, 4>& ticked)
{
    static constexpr std::array<QStringView, 4> words{u"профессиональные", u"личностные",
                                                      u"интеллектуальные", u"коммуникативные"};

    QString list;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!ticked[i])
            continue;
        if (!list.isEmpty())
            list += u", ";
        list += words[i];
    }
    // Only the last separator becomes " и"; its space stays after it.
    const qsizetype lastComma = list.lastIndexOf(u',');
    // A single word has no comma and stays as it is. Three words give "профессиональные,
    // личностные и коммуникативные".
    if (lastComma >= 0)
        list.replace(lastComma, 1, u" и"_s);
    return list + u" качества.";
}

std::optional<QString> lackLine(const QString& text)
{
    if (!core::isGiven(text))
        return std::nullopt;
    return u"это " + singleLine(text) + u'.';
}

std::optional<QString> valuedLine(const QString& text)
{
    if (!core::isGiven(text))
        return std::nullopt;
    return singleLine(text) + u'.';
}

ImageLines imageLines(std::optional<int> selectedOption, const QString& selectedCaption,
                      QStringView storedOpening)
{
    ImageLines lines{storedOpening.toString(), std::nullopt};
    // Without an answer composeSheet sets no caption for the answer's label.
    if (!selectedOption)
        return lines;
    if (*selectedOption == massMediaOption) {
        // first() needs a length within the view, so an opening shorter than the ending is cut to
        // nothing rather than to a negative length.
        const qsizetype kept = std::max<qsizetype>(0, storedOpening.size() - singularEndingLength);
        lines.opening = storedOpening.first(kept) + u"влияют только";
    }
    lines.answer = selectedCaption + u'.';
    return lines;
}

QString answerLine(const QString& text)
{
    return singleLine(given(text)) + u'.';
}

QString description(const Description& looks)
{
    static constexpr std::array<QStringView, 4> heights{
        u"маленького роста, ", u"среднего роста, ", u"высокого роста, ", u"очень большого роста, "};
    // Voices are Option3(4) to Option3(7), in index order.
    static constexpr std::array<QStringView, 4> voices{u"со строгим голосом ", u"с мягким голосом ",
                                                       u"с ласковым голосом ",
                                                       u"с уверенным голосом "};
    // No space or full stop follows these, as the closing word stands in a label of its own.
    static constexpr std::array<QStringView, 4> eyes{u"и карими", u"и серыми", u"и голубыми",
                                                     u"и зелеными"};
    constexpr int firstVoice = 4;

    // A missing index or one outside the group gives an empty view, which adds nothing to the
    // text. Voice 5 with a first index of 4 picks entry 1, "с мягким голосом ".
    const auto phrase = [](const std::array<QStringView, 4>& phrases, std::optional<int> index,
                           int firstIndex = 0) {
        // Compared before subtracting, so no index can overflow.
        if (!index || *index < firstIndex || *index - firstIndex >= int(phrases.size()))
            return QStringView();
        return phrases[std::size_t(*index - firstIndex)];
    };

    QString text = looks.male ? u"мужчина "_s : u"женщина "_s;
    if (looks.ageGroup)
        text += *looks.ageGroup + u", ";
    text += phrase(heights, looks.height);
    text += phrase(voices, looks.voice, firstVoice);
    text += phrase(eyes, looks.eyes);
    return text;
}

bool closingWordFits(double descriptionWidthMm, double closingWordWidthMm)
{
    // Rounding to float can bring a sum just over the limit back to it: 127.000001 becomes 127 and
    // fits.
    const auto sum = static_cast<float>(descriptionWidthMm + closingWordWidthMm);
    return sum <= textColumnWidthMm;
}

double closingWordLeft(double descriptionLeftMm, double descriptionWidthMm)
{
    return descriptionLeftMm + descriptionWidthMm + closingWordGapMm;
}

SheetText composeSheet(const wizard::Answers& answers, QDate today, const QStringList& monthNames)
{
    SheetText sheet;
    // The caption and the drawn text are passed apart where something was typed; setPlain serves
    // the sentences built from fixed words or options.
    const auto set = [&sheet](int label, const QString& caption, const QString& shown) {
        sheet.captions.append({label, caption, shown});
    };
    const auto setPlain = [&set](int label, const QString& caption) {
        set(label, caption, caption);
    };

    // The calls from here on follow the order of the label numbers, which SheetText promises for
    // its captions.
    setPlain(labels::date, dateLine(today, monthNames));

    const wizard::Respondent& respondent = answers.respondent;
    setPlain(labels::participle, participle(respondent.male));
    const int age =
        ageInYears(today, respondent.birthYear, respondent.birthMonth, respondent.birthDay);
    // Filled before the call below, which draws from it. The names stay as typed, since namesOf
    // cleans them each time they are shown.
    sheet.respondent = {respondent.surname, respondent.name, respondent.patronymic, age};
    set(labels::respondent,
        respondentLine(respondent.surname, respondent.name, respondent.patronymic, age),
        shownRespondentLine(sheet.respondent));

    setPlain(labels::qualities, qualities(answers.qualities));

    // The second lackLine is dereferenced without a test, so this relies on isolated() never
    // turning a given text into one that is not. Isolating before adding the words keeps "это "
    // and the full stop outside the marks. The next answer works the same way.
    if (const auto line = lackLine(answers.lack))
        set(labels::lack, *line, *lackLine(isolated(answers.lack)));
    else
        sheet.hidden << labels::lackOpening << labels::lack;
    if (const auto line = valuedLine(answers.valued))
        set(labels::valued, *line, *valuedLine(isolated(answers.valued)));
    else
        sheet.hidden << labels::valuedOpening << labels::valued;

    // With no option selected the answer's label goes into neither list, so it stays visible with
    // the caption it already has.
    const ImageLines image = imageLines(answers.influence.option, answers.influence.caption);
    setPlain(labels::imageOpening, image.opening);
    if (image.answer)
        setPlain(labels::image, *image.answer);

    set(labels::traits, answerLine(answers.traits), answerLine(isolated(answers.traits)));
    set(labels::duties, answerLine(answers.duties), answerLine(isolated(answers.duties)));

    setPlain(labels::description, description(answers.looks));
    return sheet;
}

} // namespace sheet::text
