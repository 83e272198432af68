#pragma once

#include <QLineF>
#include <QList>
#include <QString>

#include <optional>

namespace sheet {

// The result sheet as it stands when it is printed: its labels in index order and its rules.
// Positions are millimetres from the sheet's top left corner, font sizes points.
struct SheetValue
{
    struct Label
    {
        QString caption;
        // The caption as the sheet draws it, where that differs: the same words, with the marks
        // that set its typed parts apart for layout (never drawn themselves).
        std::optional<QString> shown;
        QString fontName;
        bool bold = false;
        float fontSize = 0;
        float left = 0;
        float top = 0;
        bool visible = true;

        QString shownText() const { return shown.value_or(caption); }
    };

    QList<Label> labels;
    // From (X1, Y1) to (X2, Y2).
    QList<QLineF> rules;
};

// The sheet as its template stores it: nineteen labels with their captions, places in
// millimetres and fonts, all shown, and two rules. Composing the answers changes the captions,
// hides a label or two and moves two labels along their own line, never to start past the
// rules' end: no text of a composed sheet lies lower than here.
SheetValue storedTemplate();

// The caption a label takes as it goes on paper: "глазами." exactly, the closing word of the
// description, becomes "   глазами.", which the sheet then keeps, so a later print finds it
// padded and prints it unchanged. Nothing for any other caption.
std::optional<QString> printedCaption(const QString& caption);

} // namespace sheet
