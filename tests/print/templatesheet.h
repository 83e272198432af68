#pragma once

#include <print/printablesheet.h>

#include <QList>

#include <functional>

// A stand-in for the result sheet: its template of nineteen labels and two rules, in
// millimetres and points, with every label shown and every caption as stored.
class TemplateSheet final : public print::PrintableSheet
{
public:
    struct Label
    {
        QString caption;
        QString fontName;
        bool bold = false;
        float fontSize = 0;
        float left = 0;
        float top = 0;
        bool visible = true;
    };

    TemplateSheet();
    // The template with its placeholders replaced by the answers of one respondent, as the
    // sheet shows them when it can be printed.
    static TemplateSheet composed();
    // What another sheet shows at this moment.
    static TemplateSheet copyOf(const print::PrintableSheet& sheet);

    int labelCount() const override { return int(labels.size()); }
    bool labelVisible(int index) const override { return labels.at(index).visible; }
    QString labelCaption(int index) const override { return labels.at(index).caption; }
    void setLabelCaption(int index, const QString& caption) override;
    QString labelFontName(int index) const override { return labels.at(index).fontName; }
    bool labelFontBold(int index) const override { return labels.at(index).bold; }
    float labelFontSize(int index) const override { return labels.at(index).fontSize; }
    float labelLeft(int index) const override { return labels.at(index).left; }
    float labelTop(int index) const override { return labels.at(index).top; }

    int lineCount() const override { return int(lines.size()); }
    QLineF line(int index) const override;

    QList<Label> labels;
    QList<QLineF> lines;
    // Every caption written by the print command, as "index=caption".
    QStringList captionWrites;
    // Called as the print command reads a rule, which it does after every label.
    std::function<void(int index)> onLineRead;
};
