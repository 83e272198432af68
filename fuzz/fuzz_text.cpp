// libFuzzer target over the sheet's wording: any Unicode, any length, any answers. Besides
// crashes and undefined behaviour, it checks that typed text comes back character for character
// (each line break as one space) where it is given, that isolated text is balanced, that the
// age and its word agree, and that the respondent line fitted to any room keeps its age.
#include <core/giventext.h>
#include <sheet/text/composition.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;
namespace text = sheet::text;

namespace {

// Aborting is what makes libFuzzer count a broken property as a crash and keep the input that
// caused it. The offending text goes to stderr first, since nothing runs after the abort.
[[noreturn]] void fail(const char* what, const QString& got)
{
    std::fprintf(stderr, "property broken: %s\n  got: %s\n", what, qUtf8Printable(got));
    std::abort();
}

// The caller builds both the condition and the text to show before the call, even when the
// property holds, so neither may index past a string's end.
void expect(bool holds, const char* what, const QString& got = {})
{
    if (!holds)
        fail(what, got);
}

// Any UTF-16 sequence, lone surrogates and NULs included, or valid UTF-8 as the keyboard gives.
QString anyText(FuzzedDataProvider& data)
{
    // Takes a length that the input itself decides and leaves the rest for later values; once the
    // input has run out, the string is empty.
    const std::string bytes = data.ConsumeRandomLengthString();
    if (data.ConsumeBool())
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    // Two bytes make one UTF-16 unit and an odd last byte is dropped: 5 bytes give 2 units. The
    // constructor copies them, so the result outlives the local buffer.
    return QString(reinterpret_cast<const QChar*>(bytes.data()), qsizetype(bytes.size() / 2));
}

// A date the calendar can hold: years 1 to 9999.
QDate anyDate(FuzzedDataProvider& data)
{
    // Julian days are consecutive integers, so each number between the two bounds is a real date
    // and no drawn value has to be thrown away.
    static const qint64 first = QDate(1, 1, 1).toJulianDay();
    static const qint64 last = QDate(9999, 12, 31).toJulianDay();
    return QDate::fromJulianDay(data.ConsumeIntegralInRange<qint64>(first, last));
}

std::optional<int> anyIndex(FuzzedDataProvider& data)
{
    // Input that has run out reads as false here, so a short input means no choice.
    if (!data.ConsumeBool())
        return std::nullopt;
    // Mostly within the groups, sometimes anything at all.
    return data.ConsumeBool() ? data.ConsumeIntegralInRange(-1, 8) : data.ConsumeIntegral<int>();
}

// " года" exactly after ages ending in 1 but not in 11, the way the sheet has always read.
bool takesGoda(int age)
{
    // 1, 21 and 101 pass; 11 and 111 end in 1 but are held back by the second remainder.
    return age >= 0 && age % 10 == 1 && age % 100 != 11;
}

// Typed text as one row reads it, worked out here on its own: CR LF and every other line break
// each become one space.
QString asOneRow(QString typed)
{
    // The pair has to go first. Otherwise the loop below would turn its two characters into two
    // spaces, and "a\r\nb" would come out one character too long.
    typed.replace(u"\r\n"_s, u" "_s);
    for (const char16_t lineBreak : {u'\n', u'\v', u'\f', u'\r', u'\u0085', u'\u2028', u'\u2029'})
        typed.replace(QChar(lineBreak), u' ');
    return typed;
}

// What a line shows of a typed text: the text as one row where it answers at all, nothing
// where it is made only of characters that draw nothing.
QString asShown(const QString& typed)
{
    return core::isGiven(typed) ? asOneRow(typed) : QString();
}

bool isIsolateControl(QChar character)
{
    // The range covers LRI, RLI, FSI and PDI: three characters that open an isolate and the one
    // that closes it.
    return character.unicode() >= 0x2066 && character.unicode() <= 0x2069;
}

QString withoutIsolateControls(QString text)
{
    text.removeIf(isIsolateControl);
    return text;
}

// Takes the text as typed, not the one-row form, because replacing the line breaks is part of what
// is checked.
void checkIsolated(const QString& typed)
{
    const QString shown = text::isolated(typed);
    expect(shown.startsWith(QChar(0x2068)) && shown.endsWith(QChar(0x2069)),
           "isolated text opens with FSI and closes with PDI", shown);
    // The opening FSI is closed by the last character and by no other: nothing typed can end it
    // early.
    int open = 0;
    // The depth must stay above zero until the last character and reach zero there. For "ab" it
    // runs 1, 1, 1, 0; a typed PDI left in place after "a" would bring it to 0 too soon and fail.
    // Empty text gives 1, 0.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar character = shown.at(i);
        if (character.unicode() == 0x2069)
            --open;
        else if (isIsolateControl(character))
            ++open;
        expect(i == shown.size() - 1 ? open == 0 : open > 0,
               "isolated text is one balanced isolate", shown);
    }
    // Controls are stripped from both sides, so typed ones may be dropped or balanced by extra
    // ones, while a change to another character or to the order still fails.
    expect(withoutIsolateControls(shown) == withoutIsolateControls(asOneRow(typed)),
           "isolating changes no visible character", shown);
}

void checkTypedLines(FuzzedDataProvider& data)
{
    const QString raw = anyText(data);
    expect(text::singleLine(raw) == asOneRow(raw), "line breaks become spaces",
           text::singleLine(raw));
    checkIsolated(raw);
    const QString typed = asShown(raw);
    // A line break or a space alone answers.
    if (asOneRow(raw).contains(u' '))
        expect(core::isGiven(raw), "a space or a line break is an answer", raw);

    const std::optional<QString> lack = text::lackLine(raw);
    expect(lack.has_value() == core::isGiven(raw), "a lack line exactly when an answer is given");
    if (lack)
        expect(*lack == u"это "_s + typed + u'.' && lack->sliced(4, typed.size()) == typed,
               "the lack line holds the typed text", *lack);

    const std::optional<QString> valued = text::valuedLine(raw);
    expect(valued.has_value() == core::isGiven(raw),
           "a valued line exactly when an answer is given");
    if (valued)
        expect(valued->first(typed.size()) == typed && valued->size() == typed.size() + 1 &&
                   valued->endsWith(u'.'),
               "the valued line holds the typed text", *valued);

    for (const QString& line : {text::answerLine(raw)})
        expect(line.first(typed.size()) == typed && line.size() == typed.size() + 1 &&
                   line.endsWith(u'.'),
               "traits and duties hold the typed text", line);
}

void checkRespondent(FuzzedDataProvider& data)
{
    const QString typedSurname = anyText(data);
    const QString typedName = anyText(data);
    const QString typedPatronymic = anyText(data);
    const QString surname = asShown(typedSurname);
    const QString name = asShown(typedName);
    const QString patronymic = asShown(typedPatronymic);
    const QDate today = anyDate(data);
    const QDate birth = anyDate(data);

    const int age = text::ageInYears(today, birth.year(), birth.month(), birth.day());
    expect((age >= 0) == (today >= birth), "the age is negative exactly before the birth date");
    expect(age == today.year() - birth.year() || age == today.year() - birth.year() - 1,
           "the age is the difference of the years or one less");
    if (today.month() == birth.month() && today.day() == birth.day())
        expect(age == today.year() - birth.year(), "a birthday adds the year");
    if (const QDate tomorrow = today.addDays(1); tomorrow.year() <= 9999) {
        const int next = text::ageInYears(tomorrow, birth.year(), birth.month(), birth.day());
        expect(next == age || next == age + 1, "a day on adds at most a year");
    }

    // Any age at all, for the words, besides the one of real dates.
    const int anyAge = data.ConsumeBool() ? age : data.ConsumeIntegral<int>();
    const QString word = text::yearWord(anyAge);
    expect(word == (takesGoda(anyAge) ? u" года"_s : u" лет"_s), "the year word agrees",
           QString::number(anyAge) + word);
    const QString number = text::ageText(anyAge);
    expect(number == (anyAge < 0 ? QString::number(anyAge) : u' ' + QString::number(anyAge)),
           "a space stands where a minus sign would", number);

    const QString line = text::respondentLine(typedSurname, typedName, typedPatronymic, anyAge);
    const QString names = surname + u' ' + name + u' ' + patronymic + u',';
    expect(line.first(names.size()) == names && line.sliced(names.size()) == number + word,
           "the respondent line holds the three names on one row, then the age", line);
    expect(line.sliced(0, surname.size()) == surname &&
               line.sliced(surname.size() + 1, name.size()) == name &&
               line.sliced(surname.size() + name.size() + 2, patronymic.size()) == patronymic,
           "each name sits character for character in its place", line);
}

// Fitted to a room in a face whose every character is as wide as its size: at a step of the
// sizes from 9 down to 6 pt, whole while it fits at some step, cut only at 6 pt, and always
// ending in the age.
void checkFit(FuzzedDataProvider& data)
{
    const text::Respondent respondent{anyText(data), anyText(data), anyText(data),
                                      data.ConsumeIntegral<int>()};
    const double room = data.ConsumeFloatingPointInRange(0.0, 5000.0);
    const auto width = [](float points, const QString& shown) {
        return double(points) * double(withoutIsolateControls(shown).size());
    };
    const text::FittedLine fitted =
        text::fitRespondentLine(respondent, [&](float points, const QString& shown) {
            expect(points >= 6.0f && points <= 9.0f, "a size between 6 and 9 pt is tried");
            return width(points, shown) <= room;
        });
    const float steps = (9.0f - fitted.points) / 0.25f;
    expect(fitted.points >= 6.0f && fitted.points <= 9.0f && steps == float(int(steps)),
           "the size is a step from 9 down to 6 pt", QString::number(fitted.points));
    const QString tail = u',' + text::ageText(respondent.age) + text::yearWord(respondent.age);
    expect(fitted.shown.endsWith(tail), "the age always stays", fitted.shown);
    const QString whole = text::shownRespondentLine(respondent);
    if (fitted.shown == whole) {
        expect(width(fitted.points, whole) <= room, "a whole line fits", fitted.shown);
    } else {
        expect(fitted.points == 6.0f, "names are cut only at 6 pt", fitted.shown);
        expect(width(6.0f, whole) > room, "names are cut only where the whole line does not fit",
               fitted.shown);
        expect(fitted.shown.endsWith(QChar(text::ellipsis) + tail), "an ellipsis marks the cut",
               fitted.shown);
        const QString kept = withoutIsolateControls(fitted.shown).chopped(tail.size() + 1);
        expect(withoutIsolateControls(whole).startsWith(kept), "the cut keeps a start of the names",
               fitted.shown);
        expect(kept.isEmpty() || !kept.back().isSpace(), "no space before the ellipsis",
               fitted.shown);
    }
}

void checkDate(FuzzedDataProvider& data)
{
    QStringList months;
    // The list may be shorter or longer than a year. For a month it lacks, value() yields an empty
    // string, so the line then has two spaces between day and year.
    const int count = data.ConsumeIntegralInRange(0, 13);
    for (int i = 0; i < count; ++i)
        months.append(anyText(data));
    const QDate today = anyDate(data);
    const QString line = text::dateLine(today, months);
    expect(line == QString::number(today.day()) + u' ' + months.value(today.month() - 1) + u' ' +
                       QString::number(today.year()) + u" года",
           "the date line names the day, the month as given and the year", line);
}

void checkImage(FuzzedDataProvider& data)
{
    const std::optional<int> option = anyIndex(data);
    const QString caption = anyText(data);
    const bool stored = data.ConsumeBool();
    const QString opening = stored ? text::imageOpening.toString() : anyText(data);

    const text::ImageLines lines = text::imageLines(option, caption, opening);
    expect(lines.answer.has_value() == option.has_value(), "an answer exactly when one is chosen");
    if (lines.answer)
        expect(*lines.answer == caption + u'.', "the answer holds the caption", *lines.answer);
    if (option == text::massMediaOption) {
        expect(lines.opening.endsWith(u"влияют только"), "the plural verb", lines.opening);
        // 13 is the length of "влияют только". The check above has already proved that ending, so
        // the subtraction cannot go below zero.
        const qsizetype kept = lines.opening.size() - 13;
        expect(opening.startsWith(lines.opening.first(kept)), "the opening keeps its start",
               lines.opening);
        if (stored)
            expect(lines.opening ==
                       u"На формирование имиджа современного учителя,  я думаю,  влияют только"_s,
                   "the plural of the stored opening", lines.opening);
    } else {
        expect(lines.opening == opening, "any other choice keeps the opening", lines.opening);
    }
}

void checkDescription(FuzzedDataProvider& data)
{
    text::Description looks;
    looks.male = data.ConsumeBool();
    if (data.ConsumeBool())
        looks.ageGroup = anyText(data);
    looks.height = anyIndex(data);
    looks.voice = anyIndex(data);
    looks.eyes = anyIndex(data);

    const QString line = text::description(looks);
    const QString person = looks.male ? u"мужчина "_s : u"женщина "_s;
    expect(line.startsWith(person), "the description opens with the sex", line);
    QString rest = line.sliced(person.size());
    if (looks.ageGroup) {
        expect(rest.startsWith(*looks.ageGroup + u", "), "the age group as given", line);
        // The age group is arbitrary text and could itself contain the words looked for below, so
        // it is cut off with its comma and space before they are searched.
        rest = rest.sliced(looks.ageGroup->size() + 2);
    }
    // Each group holds four indices: height and eyes use 0 to 3, voice 4 to 7. A missing index, -1
    // or 8 is in no group, and the matching phrase must then be absent.
    const auto inGroup = [](std::optional<int> index, int first) {
        return index && *index >= first && *index < first + 4;
    };
    expect(rest.contains(u"роста, ") == inGroup(looks.height, 0), "a height only when chosen",
           line);
    expect(rest.contains(u"голосом ") == inGroup(looks.voice, 4), "a voice only when chosen", line);
    expect(rest.endsWith(u"ми") == inGroup(looks.eyes, 0), "eyes only when chosen", line);
}

void checkClosingWord(FuzzedDataProvider& data)
{
    // Widths of text on the sheet, in millimetres.
    const double description = data.ConsumeFloatingPointInRange(0.0, 1.0e6);
    const double word = data.ConsumeFloatingPointInRange(0.0, 1.0e6);
    const double left = data.ConsumeFloatingPointInRange(-1.0e6, 1.0e6);
    const bool fits = text::closingWordFits(description, word);
    // Sums between 126 and 128 are left open: 100 and 27 may go either way.
    if (description + word <= 126.0)
        expect(fits, "a short description takes the closing word");
    if (description + word >= 128.0)
        expect(!fits, "a long description leaves the closing word on its own row");
    expect(text::closingWordLeft(left, description) > left + description,
           "the closing word stands after the description");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    switch (data.ConsumeIntegralInRange(0, 6)) {
    case 0:
        checkTypedLines(data);
        break;
    case 1:
        checkRespondent(data);
        break;
    case 2:
        checkDate(data);
        break;
    case 3:
        checkImage(data);
        break;
    case 4:
        checkDescription(data);
        break;
    case 5:
        checkFit(data);
        break;
    default:
        checkClosingWord(data);
        break;
    }
    return 0;
}
