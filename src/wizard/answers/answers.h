#pragma once

#include <QString>

#include <array>
#include <optional>

// What each page of the survey answers, as plain values: what the result sheet is composed
// from. Qt Core only, so that the sheet's wording is built and tested without a window.
namespace wizard {

// The respondent page: the sex, the three names as typed and the birth date on the calendar.
struct Respondent
{
    bool male = false;
    QString surname;
    QString name;
    QString patronymic;
    int birthYear = 0;
    int birthMonth = 0;
    int birthDay = 0;
};

// Page 1: whether each of the four boxes is ticked (any state but unticked), in page order:
// professional, personal, intellectual and academic, communicative.
using Qualities = std::array<bool, 4>;

// Page 4: the selected option and its caption; no option while none is selected.
struct Influence
{
    std::optional<int> option;
    QString caption;
};

// The last page: the teacher's outward looks; nothing for a group left unselected.
struct Looks
{
    bool male = false;
    std::optional<QString> ageGroup; // caption of the selected Option4
    std::optional<int> height;       // Option5 index, 0 to 3
    std::optional<int> voice;        // Option3 index, 4 to 7
    std::optional<int> eyes;         // Option3 index, 0 to 3
};

// Every page's answer, read from the pages' controls at one moment.
struct Answers
{
    Respondent respondent;
    Qualities qualities{};
    QString lack;   // page 2
    QString valued; // page 3
    Influence influence;
    QString traits; // page 5
    QString duties; // page 6
    Looks looks;
};

} // namespace wizard
