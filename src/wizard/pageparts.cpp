/*
 * Builds the controls the survey pages share, placed in twips, and returns them owned by the
 * parent passed in. Option buttons and check boxes also get a CaptionFit, an event filter that
 * watches for changes of style, font and size. One such change refits the fitted controls directly
 * under the same parent together, so they end at one common font size. A static flag shared by the
 * fitters keeps the font changes they make themselves from starting another round.
 */
#include "pageparts.h"

#include "groupframe.h"

#include <forms/colours.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>

namespace wizard::parts {

namespace {

// Fills each line with words as long as they fit. With a room of 80, words 40, 30 and 50 wide and
// spaces of 5, the first two share a line (75) and the third, which would bring it to 130, starts
// the next. An empty caption comes back as one empty line.
QString wrapped(const QString& caption, const QFontMetrics& metrics, int room)
{
    QStringList lines;
    QString line;
    for (const QString& word : caption.split(u' ')) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        // A word too wide on its own still gets a line, uncut: without the isEmpty() test an empty
        // line would be added before it.
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > room) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    // The loop adds a line only when the next word overflows it, so the last one is still pending
    // here.
    lines.append(line);
    return lines.join(u'\n');
}

// Fits the caption of an option button or check box to the room its style leaves in the
// design's box, the box staying as designed: where a caption would be cut, it and the like
// controls beside it (the same frame's or page's) take a smaller font, a quarter point at a
// time, and a check box's caption breaks its lines again.
class CaptionFit final : public QObject
{
public:
    // The fitter is a child of its control: it is deleted with it, and fitBeside() finds it among
    // the control's children. It keeps the unbroken caption, because the control's own text may
    // already hold line breaks made for another font.
    CaptionFit(QAbstractButton* control, const QString& caption, bool wraps)
        : QObject(control)
        , m_control(control)
        , m_caption(caption)
        , m_wraps(wraps)
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // setFont() in fitBeside() delivers FontChange to these same filters before it returns;
        // without the flag each fit would start the next.
        if (!s_fitting && (type == QEvent::Polish || type == QEvent::StyleChange ||
                           type == QEvent::FontChange || type == QEvent::Resize))
            fitBeside();
        // The event still goes on to the control.
        return false;
    }

private:
    QString shown(const QFont& font) const
    {
        if (!m_wraps)
            return m_caption;
        return wrapped(m_caption, QFontMetrics(font), room().width());
    }
    // The part of the control that the style leaves for the caption beside the indicator, from the
    // control's current size and state. Styles may give option buttons and check boxes different
    // rooms, hence the two elements.
    QRect room() const
    {
        QStyleOptionButton option;
        option.initFrom(m_control);
        const bool radio = qobject_cast<QRadioButton*>(m_control);
        return m_control->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents
                                                        : QStyle::SE_CheckBoxContents,
                                                  &option, m_control);
    }
    // Tests the caption as shown() would break it in this font. wrapped() accepts a line exactly
    // as wide as the room but this test does not, so such a line sends the search on to a smaller
    // font. Height is taken from the whole control: two lines of 13 pixels need 26.
    bool fits(const QFont& font) const
    {
        const QFontMetrics metrics(font);
        const QStringList lines = shown(font).split(u'\n');
        int longest = 0;
        for (const QString& line : lines)
            longest = std::max(longest, metrics.horizontalAdvance(line));
        // A pixel clear of the far edge: a stroke there would touch the control's frame.
        return longest < room().width() &&
               int(lines.size()) * metrics.height() <= m_control->height();
    }

    // Starts again from the parent's font, not the controls' own, which an earlier round may have
    // reduced; so captions grow back when there is room again.
    void fitBeside()
    {
        QWidget* parent = m_control->parentWidget();
        if (!parent)
            return;
        QList<CaptionFit*> beside;
        for (QAbstractButton* control :
             parent->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
            for (QObject* child : control->children()) {
                // CaptionFit has no Q_OBJECT macro, so qobject_cast cannot be used on it.
                if (auto* fit = dynamic_cast<CaptionFit*>(child))
                    beside.append(fit);
            }
        }
        const double design = parent->font().pointSizeF();
        double size = design;
        // One size must suit all the captions. From 8.25 points the tries are 8.25, 8, 7.75 and so
        // on; at 6 or below the search ends whether they fit or not.
        for (;; size -= 0.25) {
            QFont font = parent->font();
            font.setPointSizeF(size);
            if (size <= 6 || std::ranges::all_of(beside, [&font](const CaptionFit* fit) {
                    return fit->fits(font);
                }))
                break;
        }
        // Set for the whole round and shared by the fitters, since changing one control's font
        // must not wake the filter of another.
        s_fitting = true;
        for (CaptionFit* fit : std::as_const(beside)) {
            // A font with nothing set makes the control inherit the parent's again; otherwise only
            // the point size is fixed and the family still follows the parent.
            QFont font;
            if (size != design)
                font.setPointSizeF(size);
            fit->m_control->setFont(font);
            // The same font that fits() measured, so the line breaks come out as they were tested.
            QFont resolved = parent->font();
            resolved.setPointSizeF(size);
            fit->m_control->setText(fit->shown(resolved));
        }
        s_fitting = false;
    }

    static inline bool s_fitting = false;
    QAbstractButton* m_control;
    QString m_caption;
    bool m_wraps;
};

// A label coloured by the given rule, then placed and sized to its caption.
forms::Label* sizedToCaption(QWidget* parent, const QString& caption, double left, double top,
                             const QColor& colour, void (*setColour)(QWidget*, const QColor&))
{
    auto* label = new forms::Label(parent);
    setColour(label, colour);
    forms::place(label, left, top, 0, 0);
    label->setAutoSize(true);
    label->setCaption(caption);
    return label;
}
} // namespace

void setTextColour(QWidget* control, const QColor& colour)
{
    forms::keepReadable(control, colour, QPalette::Button);
}

// Changes a copy of the control's palette, so its other roles stay as they were. The colour is set
// as given, with no adjustment for contrast.
void setHeaderColour(QWidget* control, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    control->setPalette(palette);
}

// Create the strip before the labels that lie on it: Qt stacks later siblings above earlier ones,
// and the strip is opaque.
forms::Label* headerStrip(QWidget* page)
{
    auto* strip = new forms::Label(page);
    forms::place(strip, 0, 0, 6255, 735);
    // A child widget does not fill its background by default; with this on, it fills with the
    // Window role, made white below.
    strip->setAutoFillBackground(true);
    strip->setBackgroundRole(QPalette::Window);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    strip->setPalette(palette);
    return strip;
}

forms::Label* fittedLabel(QWidget* parent, const QString& caption, double left, double top,
                          const QColor& colour)
{
    return sizedToCaption(parent, caption, left, top, colour, setTextColour);
}

forms::Label* headerLabel(QWidget* parent, const QString& caption, double left, double top,
                          const QColor& colour)
{
    return sizedToCaption(parent, caption, left, top, colour, setHeaderColour);
}

// The shadow is fixed at 4080 and the caller sets the highlight: 4095 puts it 15 twips lower, one
// pixel at 96 dpi.
std::pair<forms::Line*, forms::Line*> etchedRule(QWidget* page, double highlightTop)
{
    auto* shadow = new forms::Line(page, 6240, 4080, 0, 4080, QPalette::Dark);
    auto* highlight = new forms::Line(page, 6360, highlightTop, 0, highlightTop, QPalette::Light);
    return {shadow, highlight};
}

QPushButton* commandButton(QWidget* page, const QString& caption, double left)
{
    auto* button = new QPushButton(page);
    forms::setCaption(button, caption);
    // Every command button: 1215 × 375 twips, its top 4320 twips down the page.
    forms::place(button, left, 4320, 1215, 375);
    return button;
}

QGroupBox* frame(QWidget* parent, const QString& caption, double left, double top, double width,
                 double height)
{
    auto* box = new GroupFrame(caption, parent);
    box->setCaptionColour(QColor(0x00, 0x00, 0x80));
    forms::place(box, left, top, width, height);
    return box;
}

QRadioButton* optionButton(QWidget* parent, const QString& caption, double left, double top,
                           double width, double height)
{
    auto* option = new QRadioButton(parent);
    forms::setCaption(option, caption);
    forms::place(option, left, top, width, height);
    // Owned by the button, so no pointer is kept. False keeps the caption on one line, leaving
    // only the font size to give way.
    new CaptionFit(option, caption, false);
    return option;
}

// With firstId 0, three options get 0, 1 and 2. firstId must not be negative: Qt uses -1 for "no
// id", and checkedOption() takes a negative id as no selection. The group belongs to the page and
// does not own the buttons.
QButtonGroup* optionGroup(QWidget* page, std::span<QRadioButton* const> options, int firstId)
{
    auto* group = new QButtonGroup(page);
    for (QRadioButton* option : options)
        group->addButton(option, firstId++);
    return group;
}

std::optional<int> checkedOption(const QButtonGroup* group)
{
    const int id = group->checkedId();
    return id < 0 ? std::nullopt : std::optional<int>(id);
}

QCheckBox* checkBox(QWidget* parent, const QString& caption, double left, double top, double width,
                    double height)
{
    auto* box = new QCheckBox(parent);
    forms::setCaption(box, caption);
    forms::place(box, left, top, width, height);
    QStyleOptionButton option;
    // Must follow place(): initFrom() takes the box's current rectangle, from which the room is
    // worked out.
    option.initFrom(box);
    const int room =
        box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    box->setText(wrapped(caption, box->fontMetrics(), room));
    // Gets the original caption, not the broken text just set, so that it can break the lines
    // afresh for another font or width.
    new CaptionFit(box, caption, true);
    return box;
}

// The first tick comes from the event loop, an interval later, so the caller can connect to
// timeout after this returns.
QTimer* completionTimer(QWidget* page)
{
    auto* timer = new QTimer(page);
    timer->setInterval(CompletionInterval);
    timer->start();
    return timer;
}

} // namespace wizard::parts
