#pragma once

#include <sheet/value/sheetvalue.h>

#include <QStringList>

#include <functional>

// Stand-ins for the result sheet as the print command reads it: its template of nineteen labels
// and two rules, in millimetres and points, with every label shown.
namespace templatesheet {

// Every caption as stored.
sheet::SheetValue stored();
// The template with its placeholders replaced by the answers of one respondent, as the sheet
// shows them when it can be printed.
sheet::SheetValue composed();

// Takes each caption the print command gives a label into the sheet, as the sheet window does,
// and when writes is given also lists it there as "index=caption".
std::function<void(int label, const QString& caption)> takeCaptions(sheet::SheetValue& sheet,
                                                                    QStringList* writes = nullptr);

} // namespace templatesheet
