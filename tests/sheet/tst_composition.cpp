/*
 * Checks the functions that turn a survey's answers into the captions of the sheet, from single
 * words and lines up to composeSheet() and the fitting of the respondent line into its room. Where
 * a check has a table, a _data slot fills the rows and the slot of the same name fetches the
 * columns by name and type, once per row. No window and no font takes part: the day, the month
 * names and the text widths are handed in, so the results do not depend on the machine or its
 * locale.
 */
#include <sheet/text/composition.h>

#include <QMap>
#include <QTest>
#include <QTextBoundaryFinder>

#include <limits>

using namespace Qt::StringLiterals;
using namespace sheet::text;

using OptionalIndex = std::optional<int>;
using OptionalText = std::optional<QString>;
using Ticks = std::array<bool, 4>;

// Qt Test finds a test's table by the _data suffix of its name, so the two slots of a pair have to
// be renamed together.
class TestComposition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dateLine_data();
    void dateLine();
    void participleAgreesWithSex();
    void ageInYears_data();
    void ageInYears();
    void yearWord_data();
    void yearWord();
    void respondentLine_data();
    void respondentLine();
    void lineBreaksBecomeSpaces_data();
    void lineBreaksBecomeSpaces();
    void isolatedTextStaysInItsIsolate_data();
    void isolatedTextStaysInItsIsolate();
    void qualities_data();
    void qualities();
    void hiddenAnswers_data();
    void hiddenAnswers();
    void closedAnswers_data();
    void closedAnswers();
    void answersOfNothingButControlsAreNotGiven_data();
    void answersOfNothingButControlsAreNotGiven();
    void imageLines_data();
    void imageLines();
    void pluralOpeningIsCutFromTheStoredCaption();
    void description_data();
    void description();
    void closingWordFits_data();
    void closingWordFits();
    void closingWordFollowsTheDescription();
    void wholeSheetFromTheAnswers();
    void emptyAndUnchosenAnswersFromTheAnswers();
    void respondentLineStepsDownThenCuts_data();
    void respondentLineStepsDownThenCuts();
};

// The forms a Russian date needs after the day number. The order counts: January is at index 0, so
// month m is found at m - 1.
static const QStringList monthNames{u"января"_s,   u"февраля"_s, u"марта"_s,  u"апреля"_s,
                                    u"мая"_s,      u"июня"_s,    u"июля"_s,   u"августа"_s,
                                    u"сентября"_s, u"октября"_s, u"ноября"_s, u"декабря"_s};

void TestComposition::dateLine_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");

    QTest::newRow("the template's own date") << QDate(2010, 2, 14) << u"14 февраля 2010 года"_s;
    QTest::newRow("a single-digit day has no leading zero")
        << QDate(2024, 3, 5) << u"5 марта 2024 года"_s;
    QTest::newRow("January is the first name") << QDate(2023, 1, 1) << u"1 января 2023 года"_s;
    QTest::newRow("December is the last name") << QDate(1999, 12, 31) << u"31 декабря 1999 года"_s;
}

void TestComposition::dateLine()
{
    QFETCH(QDate, today);
    QFETCH(QString, expected);
    // The slot bears the name of the function under test and hides it inside the class. Without
    // sheet::text:: the call would find the slot, which takes no arguments, and would not compile.
    QCOMPARE(sheet::text::dateLine(today, monthNames), expected);
}

void TestComposition::participleAgreesWithSex()
{
    // True stands for a man. The trailing space belongs to the caption: it keeps the participle
    // apart from the name that follows it.
    QCOMPARE(participle(true), u"Опрошен "_s);
    QCOMPARE(participle(false), u"Опрошена "_s);
}

void TestComposition::ageInYears_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("birthYear");
    QTest::addColumn<int>("birthMonth");
    QTest::addColumn<int>("birthDay");
    QTest::addColumn<int>("expected");

    // The age is the difference of the years, less one while the birthday is still to come this
    // year: 2010 - 1989 = 21 on 14 February, but 20 on the 13th.
    QTest::newRow("on the birthday the age is the plain difference")
        << QDate(2010, 2, 14) << 1989 << 2 << 14 << 21;
    QTest::newRow("the day before the birthday is one year less")
        << QDate(2010, 2, 13) << 1989 << 2 << 14 << 20;
    QTest::newRow("a later month of the year is still one year less")
        << QDate(2010, 2, 28) << 1989 << 3 << 1 << 20;
    QTest::newRow("an earlier month of the year counts the whole year")
        << QDate(2010, 3, 1) << 1989 << 2 << 28 << 21;
    // On 28 February 2011 the day 28 is still below 29, so 2011 - 2008 = 3 becomes 2. On 1 March
    // the month has passed and the 3 stands; the birthday is not moved to 28 February in a common
    // year.
    QTest::newRow("born on 29 February, on 28 February of a common year is one year less")
        << QDate(2011, 2, 28) << 2008 << 2 << 29 << 2;
    QTest::newRow("born on 29 February, on 1 March has had the birthday")
        << QDate(2011, 3, 1) << 2008 << 2 << 29 << 3;
    // Nothing is clamped at zero: 2010 - 2010 = 0, and a birthday still to come makes it -1. In
    // the next row 1 January has passed, so 2010 - 2015 stays -5.
    QTest::newRow("a birth date later the same year is minus one")
        << QDate(2010, 2, 14) << 2010 << 6 << 1 << -1;
    QTest::newRow("a birth date years ahead is negative")
        << QDate(2010, 2, 14) << 2015 << 1 << 1 << -5;
}

void TestComposition::ageInYears()
{
    QFETCH(QDate, today);
    QFETCH(int, birthYear);
    QFETCH(int, birthMonth);
    QFETCH(int, birthDay);
    QFETCH(int, expected);
    QCOMPARE(sheet::text::ageInYears(today, birthYear, birthMonth, birthDay), expected);
}

void TestComposition::yearWord_data()
{
    QTest::addColumn<int>("age");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");

    const auto row = [](const char* name, int age, const QString& text, const QString& word) {
        QTest::newRow(name) << age << text << word;
    };
    // The rule these rows fix: года for a positive age that ends in 1 but not in 11, and лет for
    // the others, 2 to 4 included. 121 leaves 21 after its hundreds and takes года; 111 and 211
    // leave 11 and take лет.
    row("0 takes лет", 0, u" 0"_s, u" лет"_s);
    row("1 takes года", 1, u" 1"_s, u" года"_s);
    row("2 takes лет", 2, u" 2"_s, u" лет"_s);
    row("4 takes лет", 4, u" 4"_s, u" лет"_s);
    row("5 takes лет", 5, u" 5"_s, u" лет"_s);
    row("11 takes лет", 11, u" 11"_s, u" лет"_s);
    row("12 takes лет", 12, u" 12"_s, u" лет"_s);
    row("19 takes лет", 19, u" 19"_s, u" лет"_s);
    row("20 takes лет", 20, u" 20"_s, u" лет"_s);
    row("21 takes года", 21, u" 21"_s, u" года"_s);
    row("22 takes лет", 22, u" 22"_s, u" лет"_s);
    row("101 takes года", 101, u" 101"_s, u" года"_s);
    row("111 takes лет like 11", 111, u" 111"_s, u" лет"_s);
    row("121 takes года", 121, u" 121"_s, u" года"_s);
    row("211 takes лет like 11", 211, u" 211"_s, u" лет"_s);
    // A minus sign takes the place of the leading space. For the word, the sign decides before the
    // last digit does, so -21 is not treated as 21.
    row("-1 takes лет", -1, u"-1"_s, u" лет"_s);
    row("-11 takes лет", -11, u"-11"_s, u" лет"_s);
    row("-21 takes лет although it ends in 1", -21, u"-21"_s, u" лет"_s);
}

void TestComposition::yearWord()
{
    QFETCH(int, age);
    QFETCH(QString, text);
    QFETCH(QString, word);
    QCOMPARE(ageText(age), text);
    QCOMPARE(sheet::text::yearWord(age), word);
}

void TestComposition::respondentLine_data()
{
    QTest::addColumn<int>("age");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a grown-up age follows the comma after a space")
        << 21 << u"Петрова Анна Сергеевна, 21 года"_s;
    QTest::newRow("a plural age takes лет") << 35 << u"Петрова Анна Сергеевна, 35 лет"_s;
    // The line is the names, a comma, ageText() and yearWord() put together without further
    // spaces. The space after the comma is therefore the one ageText() brings: "," + " 21" + "
    // года", but "," + "-1" + " лет".
    QTest::newRow("a negative age puts its minus sign straight after the comma")
        << -1 << u"Петрова Анна Сергеевна,-1 лет"_s;
}

void TestComposition::respondentLine()
{
    QFETCH(int, age);
    QFETCH(QString, expected);
    QCOMPARE(sheet::text::respondentLine(u"Петрова"_s, u"Анна"_s, u"Сергеевна"_s, age), expected);
}

void TestComposition::lineBreaksBecomeSpaces_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a line feed is one space") << u"а\nб"_s << u"а б"_s;
    // The pair has to be taken as one break. Replacing character by character would give two
    // spaces, which is the right result just for two separate breaks, as in the row with two line
    // feeds.
    QTest::newRow("CR LF is one space, not two") << u"а\r\nб"_s << u"а б"_s;
    QTest::newRow("a lone CR is one space") << u"а\rб"_s << u"а б"_s;
    QTest::newRow("two breaks in a row are two spaces") << u"а\n\nб"_s << u"а  б"_s;
    QTest::newRow("Unicode line and paragraph separators are spaces")
        << u"а\u2028б\u2029в\u0085г"_s << u"а б в г"_s;
    QTest::newRow("a vertical tab and a form feed are spaces") << u"а\vб\fв"_s << u"а б в"_s;
    QTest::newRow("a break at either end is a space there") << u"\nа\n"_s << u" а "_s;
    // Only line breaks are replaced. A tab is left alone, and spaces in a row are not merged.
    QTest::newRow("text without breaks is kept as typed") << u"а\tб  в"_s << u"а\tб  в"_s;
}

void TestComposition::lineBreaksBecomeSpaces()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(singleLine(typed), expected);
    // The same text goes in as surname, name and patronymic, so a part that skipped the conversion
    // would show.
    QCOMPARE(sheet::text::respondentLine(typed, typed, typed, 21),
             expected + u' ' + expected + u' ' + expected + u", 21 года"_s);
}

void TestComposition::isolatedTextStaysInItsIsolate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // Unicode's invisible direction controls: the first strong isolate opens a stretch that takes
    // its direction from its own first strong letter, the pop directional isolate closes it, the
    // right-to-left isolate opens one of fixed direction, and the override forces the letters
    // after it to run right to left.
    const QString fsi(QChar(0x2068));
    const QString pdi(QChar(0x2069));
    const QString rli(QChar(0x2067));
    const QString rlo(QChar(0x202E));
    QTest::newRow("a plain answer is wrapped in one isolate") << u"כהן"_s << fsi + u"כהן"_s + pdi;
    // The override needs no closing character of its own: under Unicode's bidirectional rules the
    // end of the surrounding isolate ends it as well.
    QTest::newRow("a direction override stays inside the isolate")
        << rlo + u"абв"_s << fsi + rlo + u"абв"_s + pdi;
    // The typed closing character matches no opening one in the answer and is dropped. Kept, it
    // would end the wrapper at once and let the override act on the text after the answer.
    QTest::newRow("a typed isolate end cannot close the isolate early")
        << pdi + rlo + u"абв"_s << fsi + rlo + u"абв"_s + pdi;
    // One closing character is added for the isolate left open and one for the wrapper. With a
    // single one the wrapper would stay open and take in the rest of the line.
    QTest::newRow("a typed isolate left open is closed inside")
        << rli + u"абв"_s << fsi + rli + u"абв"_s + pdi + pdi;
    // The first typed closing character ends the typed isolate and is kept. The second has no
    // partner and is dropped, so the last one in the expected text is the wrapper's own.
    QTest::newRow("a typed isolate that is closed stays as typed")
        << rli + u"аб"_s + pdi + pdi << fsi + rli + u"аб"_s + pdi + pdi;
    QTest::newRow("a line break inside is a space") << u"а\nб"_s << fsi + u"а б"_s + pdi;
}

void TestComposition::isolatedTextStaysInItsIsolate()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(isolated(typed), expected);
}

void TestComposition::qualities_data()
{
    QTest::addColumn<Ticks>("ticked");
    QTest::addColumn<QString>("expected");

    // The flags stand in the order professional, personal, intellectual, communicative, and the
    // text keeps that order.
    QTest::newRow("one quality stands alone")
        << Ticks{false, true, false, false} << u"личностные качества."_s;
    QTest::newRow("two qualities are joined by и with no comma")
        << Ticks{true, false, false, true} << u"профессиональные и коммуникативные качества."_s;
    QTest::newRow("three qualities keep the first comma")
        << Ticks{false, true, true, true}
        << u"личностные, интеллектуальные и коммуникативные качества."_s;
    QTest::newRow("four qualities turn only the last comma into и")
        << Ticks{true, true, true, true}
        << u"профессиональные, личностные, интеллектуальные и коммуникативные качества."_s;
    // The closing word carries its own leading space, which stays when there is no quality before
    // it.
    QTest::newRow("no quality leaves the word with its leading space")
        << Ticks{false, false, false, false} << u" качества."_s;
}

void TestComposition::qualities()
{
    QFETCH(Ticks, ticked);
    QFETCH(QString, expected);
    QCOMPARE(sheet::text::qualities(ticked), expected);
}

void TestComposition::hiddenAnswers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<OptionalText>("lack");
    QTest::addColumn<OptionalText>("valued");

    QTest::newRow("a typed answer is closed by a full stop")
        << u"терпения"_s << OptionalText(u"это терпения."_s) << OptionalText(u"терпения."_s);
    // An empty optional, not an empty string, tells the caller to hide the labels.
    QTest::newRow("an empty answer hides its labels")
        << QString() << OptionalText() << OptionalText();
    // Typed spaces are not trimmed: of the two before the full stop, one belongs to the fixed word
    // and one was typed.
    QTest::newRow("spaces alone still count as an answer")
        << u" "_s << OptionalText(u"это  ."_s) << OptionalText(u" ."_s);
    QTest::newRow("markup passes through as typed")
        << u"<b>x</b>"_s << OptionalText(u"это <b>x</b>."_s) << OptionalText(u"<b>x</b>."_s);
    QTest::newRow("a line break stays on the row as a space")
        << u"терпения\nи такта"_s << OptionalText(u"это терпения и такта."_s)
        << OptionalText(u"терпения и такта."_s);
}

void TestComposition::hiddenAnswers()
{
    QFETCH(QString, typed);
    QFETCH(OptionalText, lack);
    QFETCH(OptionalText, valued);
    QCOMPARE(lackLine(typed), lack);
    QCOMPARE(valuedLine(typed), valued);
}

void TestComposition::closedAnswers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a typed answer is closed by a full stop") << u"честность"_s << u"честность."_s;
    // Unlike lackLine() and valuedLine(), answerLine() returns text in every case, so an empty
    // answer shows as "." and its label is not hidden.
    QTest::newRow("an empty answer leaves a lone full stop") << QString() << u"."_s;
    // The text is neither unescaped nor read as markup: "&amp;" stays five characters long.
    QTest::newRow("an ampersand and markup pass through as typed")
        << u"&amp; <i>y</i>"_s << u"&amp; <i>y</i>."_s;
    QTest::newRow("a pasted CR LF stays on the row as one space")
        << u"честность\r\nдоброта"_s << u"честность доброта."_s;
}

void TestComposition::closedAnswers()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(answerLine(typed), expected);
}

void TestComposition::answersOfNothingButControlsAreNotGiven_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("given");

    // The rows marked false hold only characters that draw nothing, such as controls, direction
    // marks and joiners. An answer made of them alone counts as empty, although the string is not.
    QTest::newRow("a start-of-heading control") << u"\u0001"_s << false;
    QTest::newRow("a tab") << u"\t"_s << false;
    QTest::newRow("the file, group and record separators") << u"\u001C\u001D\u001E"_s << false;
    QTest::newRow("an escape and a delete") << u"\u001B\u007F"_s << false;
    QTest::newRow("a C1 control") << u"\u0090"_s << false;
    QTest::newRow("a byte order mark") << u"\uFEFF"_s << false;
    QTest::newRow("the noncharacters U+FFFE and U+FFFF") << u"\uFFFE\uFFFF"_s << false;
    QTest::newRow("a right-to-left override closed again") << u"\u202E\u202C"_s << false;
    QTest::newRow("isolates and marks of direction") << u"\u2067\u200F\u2069\u200E"_s << false;
    QTest::newRow("joiners, a zero-width space and a soft hyphen")
        << u"\u200D\u200C\u200B\u00AD"_s << false;
    // This character takes two UTF-16 units in a QString, so it is recognised only when the pair
    // is read as one code point.
    QTest::newRow("a tag character beyond the first plane") << u"\U000E0041"_s << false;

    // Line breaks are controls too, but singleLine() turns them into spaces, and a space counts as
    // an answer.
    QTest::newRow("a line break answers, as a newline") << u"\n"_s << true;
    QTest::newRow("a line break answers, as a Windows line break") << u"\r\n"_s << true;
    QTest::newRow("a line break answers, as a vertical tab") << u"\v"_s << true;
    QTest::newRow("a line break answers, as a form feed") << u"\f"_s << true;
    QTest::newRow("a line break answers, as a next line") << u"\u0085"_s << true;
    QTest::newRow("a line break answers, as a line separator") << u"\u2028"_s << true;
    QTest::newRow("a line break answers, as a paragraph separator") << u"\u2029"_s << true;
    QTest::newRow("a space among controls answers") << u"\uFEFF \u0001"_s << true;
    QTest::newRow("a no-break space answers") << u"\u00A0"_s << true;
    QTest::newRow("a letter after a byte order mark answers") << u"\uFEFFда"_s << true;
    // Its Unicode category is the one the joiners and direction marks have, yet it has a visible
    // shape, so the category alone cannot decide what counts as an answer.
    QTest::newRow("an Arabic end-of-verse sign, a format character drawn, answers")
        << u"\u06DD"_s << true;
    QTest::newRow("an emoji answers") << u"\U0001F600"_s << true;
}

// The pages let none of these go forward; the sheet treats them as it does an empty answer.
void TestComposition::answersOfNothingButControlsAreNotGiven()
{
    QFETCH(QString, typed);
    QFETCH(bool, given);
    // The four functions have to agree on what counts as given; otherwise one label would show a
    // text that another treats as missing.
    QCOMPARE(lackLine(typed).has_value(), given);
    QCOMPARE(valuedLine(typed).has_value(), given);
    QCOMPARE(answerLine(typed), given ? singleLine(typed) + u'.' : u"."_s);
    // A surname that is not given drops out, but the space after it stays, so the line then begins
    // with a space.
    QCOMPARE(sheet::text::respondentLine(typed, u"Анна"_s, u"Сергеевна"_s, 21),
             (given ? singleLine(typed) : QString()) + u" Анна Сергеевна, 21 года"_s);
}

void TestComposition::imageLines_data()
{
    QTest::addColumn<OptionalIndex>("selected");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<OptionalText>("answer");

    // The spaces are part of the expected text: two between влияет and только here, one between
    // влияют and только in the plural. The comparison is exact, so they must not be tidied.
    const QString singular =
        u"На формирование имиджа современного учителя,  я думаю,  влияет  только"_s;
    const QString plural =
        u"На формирование имиджа современного учителя,  я думаю,  влияют только"_s;

    QTest::newRow("the teacher alone keeps the singular verb")
        << OptionalIndex(0) << u"сам учитель"_s << singular << OptionalText(u"сам учитель."_s);
    QTest::newRow("the state keeps the singular verb")
        << OptionalIndex(1) << u"государство"_s << singular << OptionalText(u"государство."_s);
    QTest::newRow("civil society keeps the singular verb")
        << OptionalIndex(2) << u"гражданское общество"_s << singular
        << OptionalText(u"гражданское общество."_s);
    QTest::newRow("the teaching community keeps the singular verb")
        << OptionalIndex(3) << u"педагогическое общество"_s << singular
        << OptionalText(u"педагогическое общество."_s);
    // Index 4 alone switches the opening to the plural; the option's caption plays no part in the
    // choice and goes only into the answer, with a full stop added.
    QTest::newRow("the mass media take the plural verb after the same two spaces")
        << OptionalIndex(4) << u"средства массовой информации"_s << plural
        << OptionalText(u"средства массовой информации."_s);
    // Without a selection the answer is an empty optional, not a lone full stop, and the opening
    // keeps its singular verb.
    QTest::newRow("no option selected leaves both labels as stored")
        << OptionalIndex() << QString() << singular << OptionalText();
}

void TestComposition::imageLines()
{
    QFETCH(OptionalIndex, selected);
    QFETCH(QString, caption);
    QFETCH(QString, opening);
    QFETCH(OptionalText, answer);

    const ImageLines lines = sheet::text::imageLines(selected, caption);
    QCOMPARE(lines.opening, opening);
    QCOMPARE(lines.answer, answer);
}

void TestComposition::pluralOpeningIsCutFromTheStoredCaption()
{
    const QString caption = u"средства массовой информации"_s;
    // The call is made twice because the plural is built by cutting the singular opening. A cut
    // that changed the stored text would leave the second call with a different beginning.
    const ImageLines first = sheet::text::imageLines(4, caption);
    const ImageLines again = sheet::text::imageLines(4, caption);
    QCOMPARE(again.opening, first.opening);
    QVERIFY(first.opening.endsWith(u",  влияют только"));
    QVERIFY(!first.opening.contains(u"влияет"));
}

void TestComposition::description_data()
{
    QTest::addColumn<Description>("looks");
    QTest::addColumn<QString>("expected");

    // The fields are sex (true for a man), age group, height, voice and eyes. Heights are numbered
    // 0 to 3, voices 4 to 7 and eyes 0 to 3, so voice 5 is the second voice, мягким.
    QTest::newRow("a full description names sex, age, height, voice and eyes")
        << Description{false, u"30 - 40 лет"_s, 1, 5, 2}
        << u"женщина 30 - 40 лет, среднего роста, с мягким голосом и голубыми"_s;
    QTest::newRow("a man, short, with a stern voice and brown eyes")
        << Description{true, u"20 - 25 лет"_s, 0, 4, 0}
        << u"мужчина 20 - 25 лет, маленького роста, со строгим голосом и карими"_s;
    QTest::newRow("a tall woman with a gentle voice and grey eyes")
        << Description{false, u"старше 50 лет"_s, 2, 6, 1}
        << u"женщина старше 50 лет, высокого роста, с ласковым голосом и серыми"_s;
    QTest::newRow("a very tall man with a confident voice and green eyes")
        << Description{true, u"40 - 50 лет"_s, 3, 7, 3}
        << u"мужчина 40 - 50 лет, очень большого роста, с уверенным голосом и зелеными"_s;
    QTest::newRow("nothing chosen but the sex")
        << Description{true, std::nullopt, std::nullopt, std::nullopt, std::nullopt}
        << u"мужчина "_s;
    // Each piece brings its own punctuation: the age ends in a comma and a space, and the eyes
    // begin with и. A missing piece therefore leaves no gap, but its neighbours are not adjusted
    // either.
    QTest::newRow("a missing height and voice leave only age and eyes")
        << Description{false, u"25 - 30 лет"_s, std::nullopt, std::nullopt, 2}
        << u"женщина 25 - 30 лет, и голубыми"_s;
    // 2 is a valid height or eye index but lies below the voices, which start at 4, so it is
    // passed over like a missing value.
    QTest::newRow("an eye index given as a voice adds nothing")
        << Description{false, std::nullopt, std::nullopt, 2, std::nullopt} << u"женщина "_s;
    // Indices out of range are ignored, not reported. The range has to be checked before any
    // subtraction of the first voice's number, because INT_MIN - 4 overflows, which is undefined
    // for a signed int.
    QTest::newRow("indices at the ends of int add nothing")
        << Description{true, std::nullopt, std::numeric_limits<int>::max(),
                       std::numeric_limits<int>::min(), std::numeric_limits<int>::min()}
        << u"мужчина "_s;
}

void TestComposition::description()
{
    QFETCH(Description, looks);
    QFETCH(QString, expected);
    QCOMPARE(sheet::text::description(looks), expected);
}

void TestComposition::closingWordFits_data()
{
    QTest::addColumn<double>("descriptionWidth");
    QTest::addColumn<double>("closingWordWidth");
    QTest::addColumn<bool>("fits");

    // The two widths together may reach 127 mm: 100 + 27 fits, and 100 + 27.01 does not.
    QTest::newRow("exactly the column width fits") << 100.0 << 27.0 << true;
    QTest::newRow("a hundredth of a millimetre more does not fit") << 100.0 << 27.01 << false;
    // The sum is compared as a float. Near 127 neighbouring floats are about 0.0000076 apart, so
    // 127.000001 rounds to 127 and fits; compared as doubles it would not.
    QTest::newRow("an excess lost in single precision still fits") << 100.0 << 27.000001 << true;
    QTest::newRow("a short description fits") << 40.0 << 12.44 << true;
    QTest::newRow("a description filling the row leaves no room") << 120.0 << 12.44 << false;
}

void TestComposition::closingWordFits()
{
    QFETCH(double, descriptionWidth);
    QFETCH(double, closingWordWidth);
    QFETCH(bool, fits);
    QCOMPARE(sheet::text::closingWordFits(descriptionWidth, closingWordWidth), fits);
}

void TestComposition::closingWordFollowsTheDescription()
{
    // The word starts 1 mm after the description ends: 6.35 + 100 + 1 = 107.35. QCOMPARE allows
    // for rounding between doubles.
    QCOMPARE(closingWordLeft(6.35, 100.0), 107.35);
    QCOMPARE(closingWord, u"глазами.");
}

namespace {

// The base for both tests of the whole sheet; the second one changes a few fields. The respondent
// is a woman while the person in looks is a man, so mixing up the two would show in captions 2 and
// 17. Influence 4 brings in the plural opening, and the birthday, 20 May, lies between the days
// the two tests use.
wizard::Answers usualAnswers()
{
    wizard::Answers answers;
    answers.respondent = {false, u"Петрова"_s, u"Анна"_s, u"Сергеевна"_s, 1990, 5, 20};
    answers.qualities = {true, true, false, true};
    answers.lack = u"терпения"_s;
    answers.valued = u"доброту"_s;
    answers.influence = {4, u"средства массовой информации"_s};
    answers.traits = u"честность"_s;
    answers.duties = u"право на уважение"_s;
    answers.looks = {true, u"30 - 40 лет"_s, 2, 7, 0};
    return answers;
}

// Keyed by label number, so the tests do not depend on the order in which captions are composed.
// If a label came twice, the last caption would stand.
QMap<int, QString> captionsOf(const SheetText& sheet)
{
    QMap<int, QString> captions;
    for (const LabelCaption& caption : sheet.captions)
        captions.insert(caption.label, caption.caption);
    return captions;
}

} // namespace

// The whole sheet's text is a function of the answers and the day alone.
void TestComposition::wholeSheetFromTheAnswers()
{
    // The day before the birthday: 2011 - 1990 = 21, less one, gives the 20 in caption 3.
    const SheetText sheet = composeSheet(usualAnswers(), QDate(2011, 5, 19), monthNames);
    const QMap<int, QString> expected{
        {1, u"19 мая 2011 года"_s},
        {2, u"Опрошена "_s},
        {3, u"Петрова Анна Сергеевна, 20 лет"_s},
        {5, u"профессиональные, личностные и коммуникативные качества."_s},
        {7, u"это терпения."_s},
        {9, u"доброту."_s},
        {10, u"На формирование имиджа современного учителя,  я думаю,  влияют только"_s},
        {11, u"средства массовой информации."_s},
        {13, u"честность."_s},
        {15, u"право на уважение."_s},
        {17, u"мужчина 30 - 40 лет, высокого роста, с уверенным голосом и карими"_s},
    };
    // Comparing whole maps also shows that no label beyond these is given a caption.
    QCOMPARE(captionsOf(sheet), expected);
    QVERIFY(sheet.hidden.isEmpty());
    // Typed parts are drawn isolated; the fixed words are drawn as they are.
    for (const LabelCaption& caption : sheet.captions) {
        // These are the labels with words the user typed. Label 11 is not among them: its text is
        // the caption of a chosen option.
        const bool typed = QList<int>{3, 7, 9, 13, 15}.contains(caption.label);
        QCOMPARE(caption.shown != caption.caption, typed);
        // With the isolates taken out, the drawn text must equal the caption, so the two differ in
        // nothing visible. This holds because the usual answers contain no such characters
        // themselves.
        QCOMPARE(QString(caption.shown)
                     .remove(QChar(firstStrongIsolate))
                     .remove(QChar(popDirectionalIsolate)),
                 caption.caption);
    }
}

void TestComposition::emptyAndUnchosenAnswersFromTheAnswers()
{
    wizard::Answers answers = usualAnswers();
    answers.respondent.male = true;
    answers.lack.clear();
    answers.valued.clear();
    answers.influence = {};
    answers.traits.clear();
    // One day later than in the test before, on the birthday itself, so the age becomes 21 and its
    // word changes from лет to года.
    const SheetText sheet = composeSheet(answers, QDate(2011, 5, 20), monthNames);
    const QMap<int, QString> captions = captionsOf(sheet);
    // Each of the two empty answers hides a pair of labels, 6 and 7 for lack, 8 and 9 for valued.
    // The parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(sheet.hidden, (QList<int>{6, 7, 8, 9}));
    QVERIFY(!captions.contains(7));
    QVERIFY(!captions.contains(9));
    // Without a chosen influence label 11 gets no caption, yet it is not in the hidden list
    // either, so it keeps the text it has.
    QVERIFY(!captions.contains(11));
    QCOMPARE(captions.value(2), u"Опрошен "_s);
    QCOMPARE(captions.value(3), u"Петрова Анна Сергеевна, 21 года"_s);
    QCOMPARE(captions.value(10),
             u"На формирование имиджа современного учителя,  я думаю,  влияет  только"_s);
    // An empty traits answer is not hidden like lack and valued; it leaves its full stop.
    QCOMPARE(captions.value(13), u"."_s);
}

namespace {

QString withoutIsolates(QString shown)
{
    // The four isolate characters are neighbours in Unicode, U+2066 to U+2069, so one range covers
    // the three that open and the one that closes.
    shown.removeIf([](QChar character) {
        const char16_t code = character.unicode();
        return code >= leftToRightIsolate && code <= popDirectionalIsolate;
    });
    return shown;
}

// A face whose every character is as wide as its size in points.
double cellsWide(float points, const QString& shown)
{
    // Isolates draw nothing, so they must not add to the width.
    const QString drawn = withoutIsolates(shown);
    // Counting by grapheme makes a letter with its combining accent, or an emoji of two UTF-16
    // units, one cell. The finder starts at 0 and returns -1 past the end, so each successful step
    // is one character, and an empty text has none.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, drawn);
    int count = 0;
    while (characters.toNextBoundary() >= 0)
        ++count;
    return double(points) * count;
}

} // namespace

void TestComposition::respondentLineStepsDownThenCuts_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<double>("room");
    QTest::addColumn<float>("points");
    QTest::addColumn<QString>("drawn");

    // "Петрова Анна Сергеевна, 46 лет" is 30 characters.
    const QString usual = u"Петрова Анна Сергеевна, 46 лет"_s;
    // Widths are the character count times the size: 30 * 9 = 270 just fits. With room for 269 the
    // next size, a quarter point smaller, gives 30 * 8.75 = 262.5.
    QTest::newRow("a line that fits keeps the design's 9 pt")
        << u"Петрова"_s << 270.0 << 9.0f << usual;
    QTest::newRow("a line a little too long steps down one step")
        << u"Петрова"_s << 269.0 << 8.75f << usual;
    // 7.75 pt would need 232.5, and 7.5 pt needs exactly 225.
    QTest::newRow("a line steps down to the largest step that fits")
        << u"Петрова"_s << 225.0 << 7.5f << usual;
    QTest::newRow("a line that fits at exactly 6 pt is not cut")
        << u"Петрова"_s << 180.0 << 6.0f << usual;
    // At 6 pt a room of 179 holds 29 characters. The ellipsis takes one and ", 46 лет" eight,
    // which leaves 20 for the names: "Петрова Анна Сергеев".
    QTest::newRow("past 6 pt the names are cut after the last character that fits")
        << u"Петрова"_s << 179.0 << 6.0f << u"Петрова Анна Сергеев…, 46 лет"_s;
    // 132 / 6 = 22 characters, less 9 for the ellipsis and the age, leaves 13. The thirteenth is
    // the space after Анна, which is dropped so that the ellipsis touches the word.
    QTest::newRow("a cut after a space leaves the space out")
        << u"Петрова"_s << 132.0 << 6.0f << u"Петрова Анна…, 46 лет"_s;
    // 108 / 6 - 9 = 9 characters: Петрова, the space and the zero-width space. Removing only
    // ordinary spaces would stop at the invisible one and leave a gap before the ellipsis.
    QTest::newRow("a cut after a space and a zero-width space leaves both out")
        << u"Петрова \u200BИванова"_s << 108.0 << 6.0f << u"Петрова…, 46 лет"_s;
    // 84 / 6 - 9 = 5 characters as the reader sees them, which are ten QChars. A cut counted in
    // QChars could part a letter from its accent, or split an emoji's pair in the next row.
    QTest::newRow("a letter and its accent are cut whole")
        << u"е\u0301"_s.repeated(10) << 84.0 << 6.0f << u"е\u0301"_s.repeated(5) + u"…, 46 лет"_s;
    QTest::newRow("an emoji is cut whole") << u"\U0001F600"_s.repeated(10) << 84.0 << 6.0f
                                           << u"\U0001F600"_s.repeated(5) + u"…, 46 лет"_s;
    // Only 5 characters fit, fewer than the 9 of the ellipsis and the age. These are kept all the
    // same, so the result may be wider than the room once the names are gone.
    QTest::newRow("the age stays where not even a letter of the names fits")
        << u"Петрова"_s << 30.0 << 6.0f << u"…, 46 лет"_s;
}

void TestComposition::respondentLineStepsDownThenCuts()
{
    QFETCH(QString, surname);
    QFETCH(double, room);
    QFETCH(float, points);
    QFETCH(QString, drawn);
    const Respondent respondent{surname, u"Анна"_s, u"Сергеевна"_s, 46};
    QList<float> tried;
    // The fitting knows no font: it asks this callback whether a text fits at a size. The callback
    // also notes each size asked for, and a width equal to the room counts as fitting.
    const FittedLine fitted = fitRespondentLine(respondent, [&](float size, const QString& shown) {
        tried << size;
        return cellsWide(size, shown) <= room;
    });
    QCOMPARE(fitted.points, points);
    QCOMPARE(withoutIsolates(fitted.shown), drawn);
    // Checks the sizes tried and not just the one chosen: 6 pt is the floor, and from there on the
    // names are shortened instead.
    QVERIFY(std::all_of(tried.cbegin(), tried.cend(), [](float size) { return size >= 6.0f; }));
    // Every typed part stays inside an isolate of its own, closed before the age.
    QCOMPARE(fitted.shown.count(QChar(firstStrongIsolate)),
             fitted.shown.count(QChar(popDirectionalIsolate)));
    // The cut may take only from the names; the comma, the age and its word survive whole at the
    // end.
    QVERIFY(fitted.shown.endsWith(u", 46 лет"_s));
}

// No application object is created, which is enough because the functions under test work on
// strings, dates and numbers alone.
QTEST_APPLESS_MAIN(TestComposition)
#include "tst_composition.moc"
