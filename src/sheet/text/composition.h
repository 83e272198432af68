#pragma once

#include <wizard/answers/answers.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>

// The wording of the result sheet, as plain functions over the answers: composeSheet gives every
// caption and visibility from the pages' answers and today's date, and the sheet window sets
// them and does every placement itself.
//
// Nothing here escapes or interprets markup: typed text comes back character for character,
// and showing it as plain text is the sheet's job.
namespace sheet::text {

// Stored caption of Label1(10); the plural opening is always cut from this, never from the
// label's current caption, so every activation gives the same wording.
inline constexpr QStringView imageOpening =
    u"На формирование имиджа современного учителя,  я думаю,  влияет  только";

// Caption of Label1(18), which closes the description of answer 7.
inline constexpr QStringView closingWord = u"глазами.";

// Width of the text column in millimetres: the closing word joins the description's row only
// when both together fit in it.
inline constexpr float textColumnWidthMm = 127.0f;

// Gap between the description and the closing word once it has moved onto the same row.
inline constexpr double closingWordGapMm = 1.0;

// Index of "средства массовой информации" among the options of answer 4: the one plural answer.
inline constexpr int massMediaOption = 4;

// Unicode's directional isolates, which keep typed text from reordering the words around it.
inline constexpr char16_t leftToRightIsolate = 0x2066;
inline constexpr char16_t rightToLeftIsolate = 0x2067;
inline constexpr char16_t firstStrongIsolate = 0x2068;
inline constexpr char16_t popDirectionalIsolate = 0x2069;

// Typed text as it stands on one row of the sheet: each line break (CR LF, CR, LF, VT, FF, NEL,
// or a Unicode line or paragraph separator) becomes one space. Every line below passes typed
// text through this, so a caption never holds a line break.
QString singleLine(const QString& typed);

// Typed text laid out for drawing: on one line, and isolated from the fixed words around it,
// so that right-to-left letters or a direction override inside it cannot reorder them. The
// isolate is a first-strong one (FSI ... PDI); a stray PDI typed inside could close it early,
// so unmatched isolate ends are dropped and unclosed isolates closed. Nothing visible changes.
QString isolated(const QString& typed);

// "14 февраля 2010 года". monthNames holds the twelve genitive names from January at index 0,
// so MonthNames(1..12) is passed shifted down by one.
QString dateLine(QDate today, const QStringList& monthNames);

// "Опрошен " or "Опрошена ", with its trailing space.
QString participle(bool male);

// Full years on today's date; negative when the birth date lies after today.
int ageInYears(QDate today, int birthYear, int birthMonth, int birthDay);

// " 21" for 21, "-1" for -1: a space stands where a minus sign would.
QString ageText(int age);

// " года" or " лет" after the age.
QString yearWord(int age);

// "Петрова Анна Сергеевна, 21 года". A name that is not given (core/giventext.h) stands as an
// empty one.
QString respondentLine(const QString& surname, const QString& name, const QString& patronymic,
                       int age);

// The respondent's row takes the type of its design while the line fits the column, and
// steps down from it to make the line fit, never below the smallest size; only there are the
// names cut, with an ellipsis, and the age always kept.
inline constexpr float respondentPoints = 9.0f;
inline constexpr float smallestRespondentPoints = 6.0f;
inline constexpr float respondentPointsStep = 0.25f;
inline constexpr char16_t ellipsis = u'\u2026';

// What the respondent line is made of: the names as typed and the age.
struct Respondent
{
    QString surname;
    QString name;
    QString patronymic;
    int age = 0;
};

// The respondent line as it is drawn, its names isolated; with namesKept, only that many
// UTF-16 units of the names, joined by their spaces, are kept, ending in an ellipsis before
// the age.
QString shownRespondentLine(const Respondent& respondent,
                            std::optional<qsizetype> namesKept = std::nullopt);

struct FittedLine
{
    float points = respondentPoints;
    QString shown;
};

// Whether a shown line stands whole within the column in the row's type at that size.
using LineFits = std::function<bool(float points, const QString& shown)>;

// The size and shown text the respondent line takes: whole at the largest size of the steps
// down that fits; at the smallest size cut after as many whole characters of the names as
// fit.
FittedLine fitRespondentLine(const Respondent& respondent, const LineFits& fits);

// Answer 1 from the four check boxes in page order, ending in " качества.".
QString qualities(const std::array<bool, 4>& ticked);

// Answer 2: "это " + text + "."; nothing when the text is not given (empty, or made only of
// characters that draw nothing: core/giventext.h), and then Label1(6) and Label1(7) are hidden
// with their captions left alone.
std::optional<QString> lackLine(const QString& text);

// Answer 3: text + "."; nothing when the text is not given, and then Label1(8) and Label1(9)
// are hidden with their captions left alone.
std::optional<QString> valuedLine(const QString& text);

struct ImageLines
{
    QString opening;               // caption of Label1(10)
    std::optional<QString> answer; // caption of Label1(11); nothing keeps the placeholder
};

// Answer 4. selectedOption is the index of the selected Option1 (nothing when none is),
// selectedCaption that option's caption. The mass-media option turns the verb of the opening
// into the plural; every other choice keeps storedOpening as it is.
ImageLines imageLines(std::optional<int> selectedOption, const QString& selectedCaption,
                      QStringView storedOpening = imageOpening);

// Answers 5 and 6: text + ".", a lone "." for a text not given.
QString answerLine(const QString& text);

// The teacher's outward looks chosen on the last page.
using Description = wizard::Looks;

// Answer 7 without its closing word: "женщина 30 - 40 лет, среднего роста, с мягким голосом и
// голубыми". An index outside its group adds nothing.
QString description(const Description& looks);

// Whether the closing word fits after the description on one row. The sum is taken in single
// precision, as the sheet keeps its positions.
bool closingWordFits(double descriptionWidthMm, double closingWordWidthMm);

// Left of the closing word once it joins the description's row.
double closingWordLeft(double descriptionLeftMm, double descriptionWidthMm);

// One label's new caption: as the sheet says and prints it, and as it is drawn, with the typed
// parts isolated (the same text where nothing was typed).
struct LabelCaption
{
    int label = 0;
    QString caption;
    QString shown;
};

// The sheet's variable text for one set of answers on one day: the captions to set, in label
// order, and the labels to hide, whose captions stay as they are. Where the respondent's name
// and the closing word stand depends on the widths of the captions in their fonts, so the
// sheet places those two itself.
struct SheetText
{
    QList<LabelCaption> captions;
    QList<int> hidden;
    // What the respondent line is made of, for the sheet to fit it to the column.
    Respondent respondent;
};

// The labels the sheet's text goes into.
namespace labels {
inline constexpr int date = 1;
inline constexpr int participle = 2;
inline constexpr int respondent = 3;
inline constexpr int qualities = 5;
inline constexpr int lackOpening = 6;
inline constexpr int lack = 7;
inline constexpr int valuedOpening = 8;
inline constexpr int valued = 9;
inline constexpr int imageOpening = 10;
inline constexpr int image = 11;
inline constexpr int traits = 13;
inline constexpr int duties = 15;
inline constexpr int description = 17;
inline constexpr int closingWord = 18;
} // namespace labels

// monthNames as for dateLine.
SheetText composeSheet(const wizard::Answers& answers, QDate today, const QStringList& monthNames);

} // namespace sheet::text
