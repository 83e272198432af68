#include "mainwindow.h"
#include "styles.h"
#include "surveydriver.h"
#include "trywait.h"

#include <app/aboutfrm.h>
#include <app/mainfrm.h>
#include <forms/colours.h>
#include <forms/controls.h>
#include <forms/forms.h>
#include <forms/modal.h>
#include <forms/qtinternals.h>
#include <sheet/printfrm.h>
#include <sheet/sheetlabel.h>
#include <wizard/groupframe.h>
#include <wizard/monthview.h>
#include <wizard/questionpage.h>
#include <wizard/testfrm.h>
#include <wizard/testfrm7.h>
#include <wizard/textbox.h>
#include <wizard/wizard.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>

#include <array>

using namespace Qt::StringLiterals;
using forms::Forms;

// Every form under each installed style, with a light, a dark, a mid-grey and two high-contrast
// palettes set here and the colour schemes qt6ct ships, as a desktop's scheme sets them: each
// text, each outline and the calendar's days are measured in a grab of the form.
namespace {

enum class Scheme
{
    // Whatever the platform's theme gives: run under a desktop's scheme to measure it.
    Desktop,
    Light,
    Dark,
    HighContrastDark,
    HighContrastLight,
    MidGrey,
    // Text of a colour, not a grey: a caption in the design's blue must still look apart from it.
    BluishText,
};

QPalette palette(Scheme scheme)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
    if (scheme == Scheme::Light)
        return fusion->standardPalette();
    struct Colours
    {
        QRgb window, text, base, alternate, button, highlight, highlighted, light, dark, disabled;
    };
    const Colours colours =
        scheme == Scheme::Dark ? Colours{0x353535, 0xEEEEEC, 0x2D2D2D, 0x323232, 0x353535,
                                         0x15539E, 0xFFFFFF, 0x4A4A4A, 0x1B1B1B, 0x919190}
        : scheme == Scheme::HighContrastDark
            ? Colours{0x000000, 0xFFFFFF, 0x000000, 0x000000, 0x000000,
                      0xFFFF00, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x00FF00}
        : scheme == Scheme::MidGrey    ? Colours{0x808080, 0x000000, 0x8A8A8A, 0x7A7A7A, 0x808080,
                                              0xC8C8C8, 0x000000, 0xA8A8A8, 0x5A5A5A, 0x404040}
        : scheme == Scheme::BluishText ? Colours{0x30303C, 0xC5C5FF, 0x262630, 0x2C2C36, 0x30303C,
                                                 0x5050A0, 0xFFFFFF, 0x4A4A58, 0x18181F, 0x80809A}
                                       : Colours{0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                                 0x000080, 0xFFFFFF, 0x000000, 0x000000, 0x008000};
    QPalette palette{QColor(colours.button), QColor(colours.window)};
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, QColor(colours.window));
        palette.setColor(group, QPalette::WindowText, QColor(colours.text));
        palette.setColor(group, QPalette::Base, QColor(colours.base));
        palette.setColor(group, QPalette::AlternateBase, QColor(colours.alternate));
        palette.setColor(group, QPalette::Text, QColor(colours.text));
        palette.setColor(group, QPalette::Button, QColor(colours.button));
        palette.setColor(group, QPalette::ButtonText, QColor(colours.text));
        palette.setColor(group, QPalette::BrightText, QColor(colours.text));
        palette.setColor(group, QPalette::Highlight, QColor(colours.highlight));
        palette.setColor(group, QPalette::HighlightedText, QColor(colours.highlighted));
        palette.setColor(group, QPalette::Light, QColor(colours.light));
        palette.setColor(group, QPalette::Dark, QColor(colours.dark));
        palette.setColor(group, QPalette::ToolTipBase, QColor(colours.base));
        palette.setColor(group, QPalette::ToolTipText, QColor(colours.text));
        palette.setColor(group, QPalette::PlaceholderText, QColor(colours.disabled));
    }
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(colours.disabled));
    return palette;
}

// A colour scheme file of qt6ct: each group's colours in the order of QPalette's roles.
QPalette qt6ctPalette(const QString& path)
{
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(u"ColorScheme"_s);
    QPalette palette;
    const std::pair<const char*, QPalette::ColorGroup> groups[] = {
        {"active_colors", QPalette::Active},
        {"inactive_colors", QPalette::Inactive},
        {"disabled_colors", QPalette::Disabled}};
    for (const auto& [key, group] : groups) {
        const QStringList colours = file.value(QString::fromLatin1(key)).toStringList();
        for (int role = 0; role < colours.size() && role < QPalette::NColorRoles; ++role) {
            if (role != QPalette::NoRole)
                palette.setColor(group, QPalette::ColorRole(role), QColor(colours.at(role)));
        }
    }
    return palette;
}

// One text on a form: where it is drawn and the lowest ratio it must reach.
struct Text
{
    QString name;
    QRect rect;
    double ratio;
};

// Text of 18 points or more is held to the limit for large text. A font sized in pixels reports -1
// points and so falls under the ordinary limit.
double required(const QFont& font)
{
    return font.pointSizeF() >= 18 ? forms::ReadableLargeRatio : forms::ReadableRatio;
}

// The texts of the enabled controls of a form, each with the rectangle its text is drawn in.
QList<Text> textsOf(QWidget* form)
{
    QList<Text> texts;
    // Takes a rectangle in the widget's own coordinates and stores it in the form's, since the
    // grab is of the whole form. The object name stands in where there is no accessible name, so
    // that a failure can still be traced to its control.
    const auto add = [&texts, form](QWidget* widget, const QRect& rect) {
        QString name = widget->accessibleName();
        if (name.isEmpty())
            name = widget->objectName();
        texts.append({name, QRect(widget->mapTo(form, rect.topLeft()), rect.size()),
                      required(widget->font())});
    };
    // The search goes through all levels of children. Visibility is asked relative to the form, so
    // a control counts if it would show when the form does. Widgets that match no branch below add
    // nothing.
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(form) || !widget->isEnabled())
            continue;
        const QFontMetrics metrics(widget->font());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->text().trimmed().isEmpty())
                add(label, label->contentsRect());
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // The text is taken to be centred, and only its own area is measured, which keeps the
            // button's border out. In a 75 x 23 button a text of 40 x 16 gets its corner at (37,
            // 11) - (20, 8) = (17, 3).
            const QSize size(metrics.horizontalAdvance(button->text()), metrics.height());
            add(button,
                QRect(button->rect().center() - QPoint(size.width(), size.height()) / 2, size));
        } else if (qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget)) {
            auto* choice = static_cast<QAbstractButton*>(widget);
            QStyleOptionButton option;
            option.initFrom(choice);
            const bool radio = qobject_cast<QRadioButton*>(widget);
            // The style tells where the text lies beside the ring or box. Measuring the whole
            // control would let the indicator's strokes pass for those of the text.
            const QRect contents = choice->style()->subElementRect(
                radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option,
                choice);
            add(choice, contents);
        } else if (auto* frame = qobject_cast<wizard::GroupFrame*>(widget)) {
            // The caption is looked for three spaces in from the left, at the top of the frame:
            // with a space 4 pixels wide it starts at x = 12. If the frame draws its caption
            // elsewhere, this has to change with it.
            const int gap = metrics.horizontalAdvance(u' ');
            add(frame,
                QRect(3 * gap, 0, metrics.horizontalAdvance(frame->title()), metrics.height()));
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            // An empty box has nothing to measure. The 3 pixels taken off each side keep the
            // border out, as its colour could stand out more than the text: a 100 x 20 box is
            // measured over 94 x 14.
            if (!line->text().isEmpty())
                add(line, line->rect().adjusted(3, 3, -3, -3));
        } else if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
            // The viewport is measured, not the box, because the text is drawn there; name and
            // font are therefore read from the viewport too.
            if (!box->toPlainText().isEmpty())
                add(box->viewport(), box->viewport()->rect().adjusted(2, 2, -2, -2));
        }
    }
    return texts;
}

// The colour that most of the counted pixels show.
QRgb mostCommon(const QHash<QRgb, int>& counts)
{
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    }
    return common;
}

// The colour most of a rectangle of the grab shows, and the pixel that stands out most from it.
std::pair<QColor, QColor> backgroundAndInk(const QImage& image, const QRect& rect)
{
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.rect().contains(x, y))
                ++counts[image.pixel(x, y)];
        }
    }
    const QRgb background = mostCommon(counts);
    QRgb ink = background;
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = forms::contrastRatio(QColor(it.key()), QColor(background));
        if (ratio > best) {
            best = ratio;
            ink = it.key();
        }
    }
    return {QColor(background), QColor(ink)};
}

// The ratio of a text in the grab: between the colour most of its rectangle shows, its
// background, and the pixel that stands out most from it, the core of a stroke.
double measured(const QImage& image, const QRect& rect)
{
    const auto [background, ink] = backgroundAndInk(image, rect);
    return forms::contrastRatio(ink, background);
}

// The lowest ratio on the form, and the name of the text that has it; empty when all read.
QString unreadable(QWidget* form, double* lowest)
{
    // RGB32 has no transparency, so equal colours compare as equal pixel values when they are
    // counted.
    const QImage image = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double scale = image.devicePixelRatio();
    QString failures;
    *lowest = 21;
    for (const Text& text : textsOf(form)) {
        // Text rectangles are in logical pixels and the image is in device pixels. At a scale of
        // 1.5 a rectangle at (10, 20) of 101 x 16 becomes (15, 30) of 151 x 24, with fractions cut
        // off.
        const QRect rect(QPoint(int(text.rect.left() * scale), int(text.rect.top() * scale)),
                         QSize(int(text.rect.width() * scale), int(text.rect.height() * scale)));
        const double ratio = measured(image, rect);
        *lowest = std::min(*lowest, ratio);
        // Each text is held to its own limit, so the text with the lowest ratio is not necessarily
        // one that fails.
        if (ratio < text.ratio)
            failures += u"\n  \"%1\" %2:1"_s.arg(text.name).arg(ratio, 0, 'f', 2);
    }
    return failures;
}

// A rectangle in the grab's device pixels, its edges rounded as the widgets' are.
QRect scaled(const QRect& rect, double scale)
{
    return QRect(
        QPoint(qRound(rect.left() * scale), qRound(rect.top() * scale)),
        QPoint(qRound((rect.right() + 1) * scale) - 1, qRound((rect.bottom() + 1) * scale) - 1));
}

// The calendar's days as drawn, each keeping its meaning: every day reads as text on its face,
// the days of the months around stand out less than this month's, and the weekends are told
// apart from the weekdays and from the days around (1.5:1, or 30 in the a*b* plane).
QString calendarFaults(QWidget* form, wizard::MonthView* calendar, double* lowest)
{
    const QImage image = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double scale = image.devicePixelRatio();
    QTableView* table = forms::qtinternals::calendarTable(*calendar);
    const QAbstractItemModel* model = table->model();
    QString failures;
    *lowest = 21;
    enum Kind
    {
        Ordinary,
        Weekend,
        Around
    };
    const QString kindNames[] = {u"ordinary"_s, u"weekend"_s, u"another month"_s};
    // Of each kind, the stroke that stands out most from its face, and that face.
    struct Strongest
    {
        QString name;
        QColor ink, background;
        double ratio = 0;
    } strongest[3];
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const int day = index.data().toInt();
            const bool around = (row == 1 && day > 20) || (row >= 5 && day < 15);
            if (!around && day == calendar->selectedDate().day())
                continue; // drawn in the selection's colours
            const QRect cell = table->visualRect(index).adjusted(1, 1, -1, -1);
            const QRect rect(table->viewport()->mapTo(form, cell.topLeft()), cell.size());
            const auto [background, ink] = backgroundAndInk(image, scaled(rect, scale));
            const double ratio = forms::contrastRatio(ink, background);
            *lowest = std::min(*lowest, ratio);
            const Kind kind = around ? Around : column >= 5 ? Weekend : Ordinary;
            const QString name = u"%1 (%2)"_s.arg(day).arg(kindNames[kind]);
            // A single day is measured at its own strongest stroke, which a thin digit
            // smoothed across two pixels may not bring to its colour.
            if (ratio < forms::MarkRatio)
                failures += u"\n  %1 %2 on %3: %4:1"_s.arg(name, ink.name(), background.name())
                                .arg(ratio, 0, 'f', 2);
            if (ratio > strongest[kind].ratio)
                strongest[kind] = {name, ink, background, ratio};
        }
    }
    // Each kind's colour, at the strongest stroke of all its days, reads as text.
    for (const Strongest& kind : strongest) {
        if (kind.ratio < forms::ReadableRatio)
            failures += u"\n  %1 %2 on %3, the strongest of its kind: %4:1"_s
                            .arg(kind.name, kind.ink.name(), kind.background.name())
                            .arg(kind.ratio, 0, 'f', 2);
    }
    const Strongest& ordinary = strongest[Ordinary];
    const Strongest& weekend = strongest[Weekend];
    const Strongest& around = strongest[Around];
    if (around.ratio >= ordinary.ratio)
        failures +=
            u"\n  %1 %2 (%3:1) is no dimmer than %4 %5 (%6:1)"_s.arg(around.name, around.ink.name())
                .arg(around.ratio, 0, 'f', 2)
                .arg(ordinary.name, ordinary.ink.name())
                .arg(ordinary.ratio, 0, 'f', 2);
    for (const Strongest* other : {&ordinary, &around}) {
        if (!forms::distinct(weekend.ink, other->ink))
            failures += u"\n  %1 %2 looks like %3 %4 (%5:1, %6 apart in a*b*)"_s
                            .arg(weekend.name, weekend.ink.name(), other->name, other->ink.name())
                            .arg(forms::contrastRatio(weekend.ink, other->ink), 0, 'f', 2)
                            .arg(forms::hueDistance(weekend.ink, other->ink), 0, 'f', 1);
    }
    return failures;
}

// The outlines of check boxes, option buttons and text boxes against what lies around them,
// and the title of the form's child window against its bar.
QString outlineFaults(QWidget* form, double* lowest)
{
    const QImage image = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double scale = image.devicePixelRatio();
    QString failures;
    *lowest = 21;
    const auto check = [&](const QString& name, double ratio) {
        *lowest = std::min(*lowest, ratio);
        if (ratio < forms::MarkRatio)
            failures += u"\n  %1 %2:1"_s.arg(name).arg(ratio, 0, 'f', 2);
    };
    for (QAbstractButton* choice : form->findChildren<QAbstractButton*>()) {
        const bool radio = qobject_cast<QRadioButton*>(choice);
        if (!choice->isVisibleTo(form) || (!radio && !qobject_cast<QCheckBox*>(choice)))
            continue;
        QStyleOptionButton option;
        option.initFrom(choice);
        const QRect indicator = choice->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option,
            choice);
        const QRect whole(choice->mapTo(form, QPoint()), choice->size());
        const QColor face = backgroundAndInk(image, scaled(whole, scale)).first;
        const QRect box(choice->mapTo(form, indicator.topLeft()), indicator.size());
        const QColor ink = backgroundAndInk(image, scaled(box, scale)).second;
        double ratio = forms::contrastRatio(ink, face);
        // The indicator's own fill may be what stands out.
        ratio = std::max(
            ratio, forms::contrastRatio(backgroundAndInk(image, scaled(box, scale)).first, face));
        check(u"outline of \"%1\""_s.arg(choice->accessibleName()), ratio);
    }
    QList<QWidget*> boxes;
    for (QLineEdit* box : form->findChildren<QLineEdit*>())
        boxes.append(box);
    for (QPlainTextEdit* box : form->findChildren<QPlainTextEdit*>())
        boxes.append(box);
    for (QWidget* box : std::as_const(boxes)) {
        if (!box->isVisibleTo(form) || box->parentWidget() != form)
            continue;
        const QRect rect = scaled(QRect(box->mapTo(form, QPoint()), box->size()), scale);
        // Around it: the band just outside; its edge: the band just inside, where the frame is.
        const QRect outside = rect.adjusted(-3, -3, 3, 3);
        QHash<QRgb, int> around;
        double best = 1;
        for (int y = outside.top(); y <= outside.bottom(); ++y) {
            for (int x = outside.left(); x <= outside.right(); ++x) {
                if (!rect.contains(x, y) && image.rect().contains(x, y))
                    ++around[image.pixel(x, y)];
            }
        }
        const QRgb face = mostCommon(around);
        const QRect inner = rect.adjusted(3, 3, -3, -3);
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (!inner.contains(x, y))
                    best = std::max(best,
                                    forms::contrastRatio(QColor(image.pixel(x, y)), QColor(face)));
            }
        }
        check(u"outline of the box \"%1\""_s.arg(box->accessibleName()), best);
    }
    // The title: the bar's middle, clear of the icon and the close box.
    if (auto* window = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        const QImage frame = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int bar = form->mapTo(window, QPoint()).y();
        const QRect title(bar + 4, 2, window->width() - 4 * bar, bar - 4);
        const auto [background, ink] =
            backgroundAndInk(frame, scaled(title, frame.devicePixelRatio()));
        check(u"title \"%1\""_s.arg(window->windowTitle()), forms::contrastRatio(ink, background));
    }
    return failures;
}

// How an outline stands out from the face, as the eye meets it: along every row and column of
// the rectangle, from either end, the strongest of the first three pixels that are not the
// face; the figure is their median: most of the edge must read, where a small circle's
// smoothed arcs reach their colour only in part.
double edgeRatio(const QImage& image, const QRect& rect, const QColor& face)
{
    QList<double> edges;
    const auto walk = [&](QPoint at, QPoint step, int length) {
        for (int index = 0; index < length; ++index, at += step) {
            if (!image.rect().contains(at) || image.pixel(at) == face.rgb())
                continue;
            double best = 1;
            for (int inward = 0; inward < 3 && index + inward < length; ++inward)
                best = std::max(
                    best, forms::contrastRatio(QColor(image.pixel(at + step * inward)), face));
            edges.append(best);
            return;
        }
    };
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        walk(QPoint(rect.left(), y), QPoint(1, 0), rect.width());
        walk(QPoint(rect.right(), y), QPoint(-1, 0), rect.width());
    }
    for (int x = rect.left(); x <= rect.right(); ++x) {
        walk(QPoint(x, rect.top()), QPoint(0, 1), rect.height());
        walk(QPoint(x, rect.bottom()), QPoint(0, -1), rect.height());
    }
    if (edges.isEmpty())
        return 1;
    std::sort(edges.begin(), edges.end());
    return edges.at(edges.size() / 2);
}

// How far in from each of a rectangle's four corners, along its diagonal, the face shows before
// the shape begins: 0 where the shape's corners are square, more where they are rounded.
std::array<int, 4> cornerInsets(const QImage& image, const QRect& rect, const QColor& face)
{
    std::array<int, 4> insets{};
    const std::pair<QPoint, QPoint> corners[] = {{rect.topLeft(), QPoint(1, 1)},
                                                 {rect.topRight(), QPoint(-1, 1)},
                                                 {rect.bottomLeft(), QPoint(1, -1)},
                                                 {rect.bottomRight(), QPoint(-1, -1)}};
    for (int corner = 0; corner < 4; ++corner) {
        QPoint at = corners[corner].first;
        int inset = 0;
        // A corner's faintly smoothed pixel counts as the face.
        while (inset < rect.height() / 2 && image.rect().contains(at) &&
               forms::contrastRatio(QColor(image.pixel(at)), face) < 1.15) {
            ++inset;
            at += corners[corner].second;
        }
        insets[size_t(corner)] = inset;
    }
    return insets;
}

} // namespace

// Lets test rows carry a Scheme as a column. The macro has to stand at global scope, hence after
// the unnamed namespace has closed.
Q_DECLARE_METATYPE(Scheme)

class TestSchemes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void everyTextReads_data();
    void everyTextReads();
    void outlinesReadInEveryStateInTheStyleShape_data();
    void outlinesReadInEveryStateInTheStyleShape();
    void sheetIsBlackOnWhiteAndAboutBoxKeepsItsColours_data();
    void sheetIsBlackOnWhiteAndAboutBoxKeepsItsColours();
    void captionsKeepAHueOfTheirOwn_data();
    void captionsKeepAHueOfTheirOwn();
    void lightSchemeKeepsTheDesignColours();
    void schemeChangedWhileRunning();
    void clientAreaFollowsTheScheme();

private:
    fixture::MainWindow m_main;
    QPalette m_system;
    QString m_style;
};

QStringList qt6ctSchemes();

void TestSchemes::initTestCase()
{
    fixture::prepare();
    // Their schemes are the palettes of real desktops that found faults the others did not.
    QVERIFY2(qt6ctSchemes().size() >= 7,
             "qt6ct's colour schemes are missing from /usr/share/qt6ct/colors: scripts/setup.sh "
             "installs qt6ct");
    m_system = QApplication::palette();
    m_style = QApplication::style()->name();
}

void TestSchemes::cleanup()
{
    m_main.close();
    if (QApplication::style()->name() != m_style)
        fixture::useStyle(m_style);
    QApplication::setPalette(m_system);
}

const QList<std::pair<QString, Scheme>>& schemes()
{
    static const QList<std::pair<QString, Scheme>> all{
        {u"the desktop's"_s, Scheme::Desktop},
        {u"light"_s, Scheme::Light},
        {u"dark"_s, Scheme::Dark},
        {u"high contrast, dark"_s, Scheme::HighContrastDark},
        {u"high contrast, light"_s, Scheme::HighContrastLight},
        {u"mid-grey"_s, Scheme::MidGrey},
        {u"bluish text"_s, Scheme::BluishText},
    };
    return all;
}

// The colour schemes qt6ct ships, as its files give them.
QStringList qt6ctSchemes()
{
    const QDir folder(u"/usr/share/qt6ct/colors"_s);
    QStringList paths;
    for (const QString& name : folder.entryList({u"*.conf"_s}, QDir::Files, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

void addSchemeRows()
{
    QTest::addColumn<Scheme>("scheme");
    for (const auto& [name, scheme] : schemes())
        QTest::newRow(qPrintable(name)) << scheme;
}

// Every palette under every installed style.
void addStyledSchemeRows()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<QPalette>("colours");
    for (const QString& style : fixture::installedStyles()) {
        for (const auto& [name, scheme] : schemes()) {
            QTest::addRow("%s, %s", qPrintable(style), qPrintable(name))
                << style << (scheme == Scheme::Desktop)
                << (scheme == Scheme::Desktop ? QPalette() : palette(scheme));
        }
        for (const QString& path : qt6ctSchemes()) {
            QTest::addRow("%s, qt6ct %s", qPrintable(style),
                          qPrintable(QFileInfo(path).completeBaseName()))
                << style << false << qt6ctPalette(path);
        }
    }
}

void TestSchemes::everyTextReads_data()
{
    addStyledSchemeRows();
}

void TestSchemes::everyTextReads()
{
    QFETCH(QString, style);
    QFETCH(bool, desktop);
    QFETCH(QPalette, colours);
    fixture::useStyle(style);
    if (!desktop)
        QApplication::setPalette(colours);
    QVERIFY(m_main.open());
    QString failures;
    QStringList lowest;
    const auto measure = [&failures, &lowest](const QString& name, QWidget* form) {
        double ratio = 0;
        if (const QString found = unreadable(form, &ratio); !found.isEmpty())
            failures += u"\n%1:"_s.arg(name) + found;
        lowest.append(u"%1 %2"_s.arg(name).arg(ratio, 0, 'f', 2));
    };
    const auto measureOutlines = [&failures, &lowest](const QString& name, QWidget* form) {
        double ratio = 0;
        if (const QString found = outlineFaults(form, &ratio); !found.isEmpty())
            failures += u"\n%1 outlines:"_s.arg(name) + found;
        lowest.append(u"%1 outlines %2"_s.arg(name).arg(ratio, 0, 'f', 2));
    };
    // Each page answered, so that its boxes hold text, and then the sheet with its lines.
    for (const QString& page : wizard::pageNames()) {
        QWidget* form = &Forms::instance().form(page);
        if (page == wizard::pageNames().first()) {
            double ratio = 0;
            const QString days = calendarFaults(form, Forms::get<TestFrm>().MonthView1, &ratio);
            if (!days.isEmpty())
                failures += u"\ncalendar:"_s + days;
            lowest.append(u"calendar %1"_s.arg(ratio, 0, 'f', 2));
        }
        // Outlines before the answers: an empty box and an unticked box show only them.
        measureOutlines(page, form);
        QVERIFY(surveydriver::answer(page));
        measure(page, form);
        QVERIFY(surveydriver::goForward(page));
    }
    PrintFrm& sheet = Forms::get<PrintFrm>();
    TRY_VERIFY(sheet.isShown());
    measure(u"PrintFrm"_s, &sheet);
    bool opened = false;
    forms::Modal::setNextAnswer([&](QDialog& about) {
        opened = QTest::qWaitForWindowExposed(&about);
        measure(u"AboutFrm"_s, &about);
        return 0;
    });
    m_main->AboutProgram_Click();
    QVERIFY(opened);
    qInfo("lowest ratios: %s", qPrintable(lowest.join(u", "_s)));
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

void TestSchemes::outlinesReadInEveryStateInTheStyleShape_data()
{
    addStyledSchemeRows();
}

// A check box, an option button and the two kinds of text box on a page's face, in each state
// a user meets them, drawn by the program and by the style alone: each outline reads at 3:1
// against the face, and where the style's own reads already the program draws it unchanged;
// where it does not, the shape stays the style's, its corners where the style has them.
void TestSchemes::outlinesReadInEveryStateInTheStyleShape()
{
    QFETCH(QString, style);
    QFETCH(bool, desktop);
    QFETCH(QPalette, colours);
    fixture::useStyle(style);
    if (!desktop)
        QApplication::setPalette(colours);
    // The style alone, outside the program's: a style the program stands over hands its
    // parts back to the program to draw.
    const std::unique_ptr<QStyle> own(QStyleFactory::create(style));
    struct State
    {
        const char* name;
        bool checked, focused, pressed, enabled;
    };
    const State states[] = {{"unchecked", false, false, false, true},
                            {"checked", true, false, false, true},
                            {"focused", false, true, false, true},
                            {"checked, focused", true, true, false, true},
                            {"pressed", false, false, true, true},
                            {"disabled", false, false, false, false},
                            {"checked, disabled", true, false, false, false}};
    QString failures;
    // Of each control, enabled and disabled: whether the style's own outline reads in every
    // state a user moves it through, and the states the program drew otherwise.
    std::array<bool, 8> ownReads;
    ownReads.fill(true);
    std::array<QString, 8> redrawn;
    for (const State& state : states) {
        // The program's drawing and the style's own, side by side on one face, and the
        // style's own with its own colours, whose outlines show its shapes.
        QWidget face;
        face.setBackgroundRole(QPalette::Button);
        face.setAutoFillBackground(true);
        face.resize(696, 140);
        auto* standard = new QWidget(&face);
        standard->setGeometry(464, 0, 232, 140);
        standard->setPalette(own->standardPalette());
        standard->setBackgroundRole(QPalette::Button);
        standard->setAutoFillBackground(true);
        QList<QWidget*> controls[3];
        for (int drawing = 0; drawing < 3; ++drawing) {
            QWidget* parent = drawing == 2 ? standard : &face;
            // On whole pixels at every scale, so that each drawing is smoothed alike.
            const int left = drawing == 2 ? 12 : 12 + drawing * 232;
            auto* check = new QCheckBox(u"Флажок"_s, parent);
            auto* radio = new QRadioButton(u"Выбор"_s, parent);
            radio->setAutoExclusive(false); // each drawing checked alike
            auto* line = new QLineEdit(parent);
            auto* box = new wizard::TextBox(60, parent);
            check->setGeometry(left, 12, 200, 20);
            radio->setGeometry(left, 36, 200, 20);
            line->setGeometry(left, 60, 168, 20);
            box->setGeometry(left, 88, 200, 36);
            controls[drawing] = {check, radio, line, box};
            for (QWidget* control : controls[drawing]) {
                if (drawing > 0)
                    control->setStyle(own.get());
                control->setEnabled(state.enabled);
                if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                    button->setChecked(state.checked);
                    button->setDown(state.pressed);
                }
            }
        }
        face.show();
        QVERIFY(QTest::qWaitForWindowExposed(&face));
        if (state.focused) {
            face.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&face));
            face.setAttribute(Qt::WA_KeyboardFocusChange);
        }
        const QColor faces[] = {face.palette().color(QPalette::Button),
                                face.palette().color(QPalette::Button),
                                standard->palette().color(QPalette::Button)};
        for (int index = 0; index < 4; ++index) {
            QImage images[3];
            QRect rects[3];
            for (int drawing = 0; drawing < 3; ++drawing) {
                QWidget* control = controls[drawing].at(index);
                if (state.focused) {
                    control->setFocus(Qt::TabFocusReason);
                    TRY_VERIFY(control->hasFocus());
                }
                // What a user is left looking at: a style may fade its focus ring in (Breeze),
                // and a frame of the fading is no outline of the control.
                const auto settled = [&face, &images, drawing] {
                    const QImage now = face.grab().toImage().convertToFormat(QImage::Format_RGB32);
                    const bool still = now == images[drawing];
                    images[drawing] = now;
                    return still;
                };
                TRY_VERIFY(settled());
                QRect rect(QPoint(), control->size());
                if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                    QStyleOptionButton option;
                    option.initFrom(button);
                    rect = control->style()->subElementRect(qobject_cast<QRadioButton*>(button)
                                                                ? QStyle::SE_RadioButtonIndicator
                                                                : QStyle::SE_CheckBoxIndicator,
                                                            &option, button);
                }
                rects[drawing] = scaled(QRect(control->mapTo(&face, rect.topLeft()), rect.size()),
                                        images[drawing].devicePixelRatio());
            }
            const QString name = u"%1 %2"_s.arg(
                QString::fromLatin1(state.name),
                QString::fromLatin1(controls[0].at(index)->metaObject()->className()));
            const double ratio = edgeRatio(images[0], rects[0], faces[0]);
            if (ratio < forms::MarkRatio)
                failures += u"\n  %1: outline %2:1"_s.arg(name).arg(ratio, 0, 'f', 2);
            // Well clear of what the program takes as reading, measured at another size.
            const size_t kind = size_t(index) + (state.enabled ? 0 : 4);
            ownReads[kind] =
                ownReads[kind] && edgeRatio(images[1], rects[1], faces[1]) >= forms::MarkRatio + 1;
            if (images[0].copy(rects[0]) != images[1].copy(rects[1]))
                redrawn[kind] += u" "_s + QString::fromLatin1(state.name);
            // The style's shape, where its own colours show it.
            if (edgeRatio(images[2], rects[2], faces[2]) < forms::MarkRatio)
                continue;
            const auto ours = cornerInsets(images[0], rects[0], faces[0]);
            const auto styles = cornerInsets(images[2], rects[2], faces[2]);
            // Face where the style's shape leaves it (a rounded corner) stays face; the reverse
            // is an outline the scheme's colours hid, which the ratio above judges.
            // At a fractional scale a smoothed corner may show a pixel more or less.
            const int slack = qFuzzyCompare(images[0].devicePixelRatio(), 1.0) ? 0 : 1;
            bool filled = false;
            for (size_t corner = 0; corner < 4; ++corner)
                filled = filled || ours[corner] + slack < styles[corner];
            if (filled)
                failures +=
                    u"\n  %1: corners %2 %3 %4 %5 in from the edge, the style's %6 %7 %8 %9"_s
                        .arg(name)
                        .arg(ours[0])
                        .arg(ours[1])
                        .arg(ours[2])
                        .arg(ours[3])
                        .arg(styles[0])
                        .arg(styles[1])
                        .arg(styles[2])
                        .arg(styles[3]);
        }
    }
    const char* kinds[] = {"QCheckBox", "QRadioButton", "QLineEdit", "wizard::TextBox"};
    for (size_t kind = 0; kind < 8; ++kind) {
        if (ownReads[kind] && !redrawn[kind].isEmpty())
            failures += u"\n  %1%2: redrawn where the style's own outline reads:%3"_s.arg(
                QString::fromLatin1(kinds[kind % 4]), kind >= 4 ? u" disabled"_s : QString(),
                redrawn[kind]);
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

void TestSchemes::sheetIsBlackOnWhiteAndAboutBoxKeepsItsColours_data()
{
    addSchemeRows();
}

// The colour a label or frame caption is drawn in.
QColor shownColour(QWidget* control)
{
    // A group frame is asked for its caption colour directly; other controls are read through
    // their foreground role, which may differ from one control to another.
    if (auto* frame = qobject_cast<wizard::GroupFrame*>(control))
        return frame->shownCaptionColour();
    return control->palette().color(control->foregroundRole());
}

void TestSchemes::sheetIsBlackOnWhiteAndAboutBoxKeepsItsColours()
{
    QFETCH(Scheme, scheme);
    if (scheme != Scheme::Desktop)
        QApplication::setPalette(palette(scheme));
    QVERIFY(m_main.open());
    TestFrm& respondent = Forms::get<TestFrm>();
    QCOMPARE(respondent.Label1->palette().color(respondent.Label1->backgroundRole()),
             QColor(Qt::white));
    QCOMPARE(shownColour(respondent.Label2), QColor(0x8080FF));
    QVERIFY(surveydriver::completeSurvey());
    // The first page is left out because it is the TestFrm already checked above. The others must
    // be question pages, as the cast is not checked at run time.
    for (const QString& page : wizard::pageNames().mid(1)) {
        auto& question = static_cast<wizard::QuestionPage&>(Forms::instance().form(page));
        QCOMPARE(question.Label1->palette().color(question.Label1->backgroundRole()),
                 QColor(Qt::white));
        QCOMPARE(shownColour(question.Label2), QColor(0x0000C0));
    }

    PrintFrm& sheet = Forms::get<PrintFrm>();
    TRY_VERIFY(sheet.isShown());
    QCOMPARE(sheet.palette().color(sheet.backgroundRole()), QColor(Qt::white));
    for (SheetLabel* label : sheet.Label1)
        QCOMPARE(shownColour(label), QColor(Qt::black));
    const QImage page = sheet.grab().toImage();
    // Two opposite corners are sampled, each two pixels in from the edges: on a page 600 pixels
    // wide the second lies at x = 597. This shows that white is really painted and not merely set
    // in the palette.
    QCOMPARE(page.pixelColor(2, 2), QColor(Qt::white));
    QCOMPARE(page.pixelColor(page.width() - 3, page.height() - 3), QColor(Qt::white));

    bool checked = false;
    forms::Modal::setNextAnswer([&checked](QDialog& dialog) {
        auto& about = static_cast<AboutFrm&>(dialog);
        // QVERIFY and QCOMPARE return without a value when they fail, which the outer handler
        // cannot do because it must give an answer. The inner function takes that return; the flag
        // then stays false and the check after the click fails.
        [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&about));
            QCOMPARE(about.palette().color(QPalette::Window), QColor(Qt::white));
            QCOMPARE(shownColour(about.Label2), QColor(0x800080));
            for (forms::Label* label : about.Label1)
                QCOMPARE(shownColour(label), QColor(0x404040));
            checked = true;
        }();
        return 0;
    });
    m_main->AboutProgram_Click();
    QVERIFY(checked);
}

void TestSchemes::captionsKeepAHueOfTheirOwn_data()
{
    addSchemeRows();
}

// The captions in the design's dark blue on the page's face, as drawn: each reads, and each
// looks apart from the scheme's own text beside it (the option buttons' captions), whatever
// colour that text has.
void TestSchemes::captionsKeepAHueOfTheirOwn()
{
    QFETCH(Scheme, scheme);
    if (scheme != Scheme::Desktop)
        QApplication::setPalette(palette(scheme));
    QVERIFY(m_main.open());
    TestFrm& respondent = Forms::get<TestFrm>();
    TestFrm7& looks = Forms::get<TestFrm7>();
    const QImage page = respondent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double scale = page.devicePixelRatio();
    // The text beside them: the option button "Мужской"'s caption.
    QStyleOptionButton option;
    option.initFrom(respondent.Option1);
    const QRect contents = respondent.Option1->style()->subElementRect(
        QStyle::SE_RadioButtonContents, &option, respondent.Option1);
    const auto [face, text] = backgroundAndInk(
        page,
        scaled(QRect(respondent.Option1->mapTo(&respondent, contents.topLeft()), contents.size()),
               scale));
    QString failures;
    for (QWidget* caption : QList<QWidget*>{respondent.Frame1, respondent.Label3, respondent.Label4,
                                            respondent.Label5, respondent.Label6, looks.Frame2}) {
        const QColor shown = shownColour(caption);
        const QColor behind = caption->parentWidget()->palette().color(QPalette::Button);
        if (forms::contrastRatio(shown, behind) < forms::ReadableRatio)
            failures += u"\n  %1 %2 on %3: %4:1"_s
                            .arg(caption->accessibleName(), shown.name(), behind.name())
                            .arg(forms::contrastRatio(shown, behind), 0, 'f', 2);
        if (forms::colourDistance(shown, text) < forms::ApartDistance)
            failures += u"\n  %1 %2 looks like the text %3 (%4 apart)"_s
                            .arg(caption->accessibleName(), shown.name(), text.name())
                            .arg(forms::colourDistance(shown, text), 0, 'f', 1);
    }
    QCOMPARE(face, respondent.palette().color(QPalette::Button));
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
}

void TestSchemes::lightSchemeKeepsTheDesignColours()
{
    QApplication::setPalette(palette(Scheme::Light));
    QVERIFY(m_main.open());
    TestFrm& respondent = Forms::get<TestFrm>();
    const QColor navy(0x000080);
    // Under the light scheme the captions must have exactly the design's navy, not just a readable
    // blue.
    for (QWidget* caption : QList<QWidget*>{respondent.Frame1, respondent.Label3, respondent.Label4,
                                            respondent.Label5, respondent.Label6})
        QCOMPARE(shownColour(caption), navy);
    TestFrm7& looks = Forms::get<TestFrm7>();
    for (QWidget* caption :
         QList<QWidget*>{looks.Frame1, looks.Frame2, looks.Frame3, looks.Frame4, looks.Frame5})
        QCOMPARE(shownColour(caption), navy);
    // The buttons inside a frame keep the scheme's text colour, not the caption's.
    QCOMPARE(shownColour(respondent.Option1), QApplication::palette().color(QPalette::WindowText));
}

void TestSchemes::schemeChangedWhileRunning()
{
    QApplication::setPalette(palette(Scheme::Light));
    QVERIFY(m_main.open());
    TestFrm& respondent = Forms::get<TestFrm>();
    const QColor navy(0x000080);
    // The windows take a new application palette from the event queue.
    QApplication::setPalette(palette(Scheme::Dark));
    // Waits until the new palette has arrived; the plain comparisons after it rely on that. The
    // value is the button colour of the dark set.
    TRY_COMPARE(respondent.palette().color(QPalette::Button), QColor(0x353535));
    const QColor face = respondent.palette().color(QPalette::Button);
    for (QWidget* caption : QList<QWidget*>{respondent.Frame1, respondent.Label3}) {
        QVERIFY(shownColour(caption) != navy);
        // Navy would be hard to read on the dark face, so the caption must have changed to a
        // colour that reaches the comfortable ratio against it.
        QVERIFY(forms::contrastRatio(shownColour(caption), face) >= forms::ComfortableRatio);
        // Still a blue.
        QVERIFY(shownColour(caption).blue() > shownColour(caption).red());
    }
    QCOMPARE(shownColour(respondent.Option1), QColor(0xEEEEEC));
    QCOMPARE(respondent.Line1->color(), QColor(0x1B1B1B));
    double ratio = 0;
    QVERIFY2(unreadable(&respondent, &ratio).isEmpty(),
             qPrintable(unreadable(&respondent, &ratio)));

    // Going back must restore the exact navy, which shows that the colour adjusted for the dark
    // scheme does not carry over.
    QApplication::setPalette(palette(Scheme::Light));
    TRY_COMPARE(shownColour(respondent.Label3), navy);
    QCOMPARE(shownColour(respondent.Frame1), navy);
}

void TestSchemes::clientAreaFollowsTheScheme()
{
    QApplication::setPalette(palette(Scheme::Light));
    QVERIFY(m_main.open());
    QMdiArea* area = m_main->clientArea();
    // The workspace's colour where no window stands: the corner of the client area.
    const auto shown = [area] {
        return area->viewport()->grab().toImage().pixel(1, 1);
    };
    const QColor light = palette(Scheme::Light).color(QPalette::Dark);
    // Checks both the brush the area holds and a pixel it paints, as the one could change without
    // the other.
    QCOMPARE(area->background().color(), light);
    QCOMPARE(shown(), light.rgb());
    // Ends on Light, so returning from a dark scheme is covered too. Neighbouring schemes differ
    // in this role, 0x1B1B1B and then 0xFFFFFF for the first two, so each wait needs a real change
    // to succeed.
    for (const Scheme scheme : {Scheme::Dark, Scheme::HighContrastDark, Scheme::Light}) {
        QApplication::setPalette(palette(scheme));
        const QColor workspace = palette(scheme).color(QPalette::Dark);
        TRY_COMPARE(area->background().color(), workspace);
        QCOMPARE(shown(), workspace.rgb());
    }
}

QTEST_MAIN(TestSchemes)
#include "tst_schemes.moc"
