#include "printsheet.h"

#include "printablesheet.h"
#include "printerport.h"

using namespace Qt::StringLiterals;

namespace print {

namespace {

// The sheet is about 140 x 198 mm; 1.5 times that is an A4 page.
float scaled(double value)
{
    return static_cast<float>(value * 1.5);
}

} // namespace

void printSheet(PrintableSheet& sheet, PrinterPort& printer)
{
    printer.setScaleMode(sheet.scaleMode());

    const int labels = sheet.labelCount();
    for (int i = 0; i < labels; ++i) {
        if (!sheet.labelVisible(i))
            continue;
        printer.setFontName(sheet.labelFontName(i));
        printer.setFontBold(sheet.labelFontBold(i));
        printer.setCurrentX(scaled(sheet.labelLeft(i)));
        printer.setCurrentY(scaled(sheet.labelTop(i)));
        printer.setFontSize(scaled(sheet.labelFontSize(i)));
        // Padded on the sheet itself: a later print finds it padded and prints it unchanged.
        if (sheet.labelCaption(i) == u"глазами."_s)
            sheet.setLabelCaption(i, u"   глазами."_s);
        printer.print(sheet.labelText(i));
    }

    const int lines = sheet.lineCount();
    for (int i = 0; i < lines; ++i) {
        const QLineF rule = sheet.line(i);
        printer.line(scaled(rule.x1()), scaled(rule.y1()), scaled(rule.x2()), scaled(rule.y2()));
    }

    printer.endDoc();
}

} // namespace print
