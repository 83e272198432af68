#pragma once

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace print {

// One printed page as the operations that draw it: the texts in this order, then the rules.
// Positions are millimetres from the top left corner of the paper; every number is held in
// single precision, as the sheet keeps its own.
struct PageDrawing
{
    struct Font
    {
        QString family;
        bool bold = false;
        float points = 0;
    };

    // One line of plain text, never broken: its top left corner at topLeft and its baseline at
    // the font's ascent below. It ends where it reaches the right edge of the paper, which only
    // the printer can measure.
    struct Text
    {
        int label = 0; // the sheet's label it comes from
        QString text;
        Font font;
        QPointF topLeft;
        // The caption the label takes on the sheet as this text goes on paper, if it changes.
        std::optional<QString> newCaption;
    };

    // A solid black line with flat ends.
    struct Rule
    {
        QLineF line;
        double penWidth = 0;
    };

    QList<Text> texts;
    QList<Rule> rules;
};

// Hands the page to a drawer step by step: each text, just after its label has taken its new
// caption (if it has one), then each rule. A step that throws ends it there, so nothing after a
// failed step is drawn and a caption once changed stays changed.
template <typename Drawer, typename SetCaption>
void drawPage(const PageDrawing& page, Drawer& drawer, const SetCaption& setCaption)
{
    for (const PageDrawing::Text& text : page.texts) {
        if (text.newCaption)
            setCaption(text.label, *text.newCaption);
        drawer.draw(text);
    }
    for (const PageDrawing::Rule& rule : page.rules)
        drawer.draw(rule);
}

} // namespace print
