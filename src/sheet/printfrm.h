#pragma once

#include <forms/form.h>
#include <sheet/value/sheetvalue.h>
#include <wizard/answers/answers.h>

#include <QLineF>

#include <array>
#include <functional>

class SheetLabel;

namespace sheet::text {
struct Respondent;
}

// What the sheet reads of the survey, which it does not know itself; the program that ties
// them together hands it over.
struct SurveySource
{
    // Every page's answer, read at that moment.
    std::function<wizard::Answers()> answers;
    // The survey's first page, the respondent's personal data: it goes with the sheet.
    QString firstPage;
};

// The result sheet: a white page of nineteen labels and two rules, placed in millimetres, on
// which the text composed from the answers is shown and from which it is printed.
class PrintFrm final : public forms::Form
{
    Q_OBJECT

public:
    static constexpr char FormName[] = "PrintFrm";

    explicit PrintFrm(SurveySource survey);

    // What the sheet shows at this moment, as it is printed.
    sheet::SheetValue sheetValue() const;

    std::array<SheetLabel*, 19> Label1{};
    // The two rules, from and to in millimetres.
    std::array<QLineF, 2> Line1{};

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Centred across the main window's client area, 300 twips from its top.
    void placeInClientArea();
    void compose();
    // The respondent's row, in the largest type that holds the whole line within the column.
    void fitRespondentLine(const sheet::text::Respondent& line);

    SurveySource m_survey;
};
