#include "mainwindow.h"
#include "styles.h"
#include "surveydriver.h"
#include "trywait.h"

#include <app/mainfrm.h>
#include <forms/controls.h>
#include <forms/forms.h>
#include <forms/qtinternals.h>
#include <wizard/monthview.h>
#include <wizard/testfrm.h>
#include <wizard/wizard.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;
using forms::Forms;

// Each page drawn at the scale the process runs at (QT_SCALE_FACTOR, QT_FONT_DPI from CTest):
// the etched rule above the buttons and the frame of every box and frame are on screen.
namespace {

QImage grabbed(QWidget* form)
{
    return form->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A widget's rectangle within the form, in the grab's device pixels.
QRect deviceRect(const QWidget* widget, const QWidget* form, double ratio)
{
    const QRect logical(widget->mapTo(form, QPoint(0, 0)), widget->size());
    return QRect(QPoint(qRound(logical.left() * ratio), qRound(logical.top() * ratio)),
                 QPoint(qRound((logical.right() + 1) * ratio) - 1,
                        qRound((logical.bottom() + 1) * ratio) - 1));
}

// Whether a run of pixels from the given start steps over a colour other than the surroundings
// within the first few pixels: the border a box draws on that side.
bool borderFound(const QImage& image, QPoint start, QPoint step, const QList<QRgb>& surroundings)
{
    for (int index = 0; index < 4; ++index) {
        const QPoint at = start + step * index;
        if (!image.rect().contains(at))
            continue;
        if (!surroundings.contains(image.pixel(at)))
            return true;
    }
    return false;
}

// The captions of option buttons and check boxes that are not whole inside their controls:
// the style's room for the caption must hold its longest line, and in the control's own grab,
// without the neighbours that may overlap it, no stroke may touch its far edge.
QString captionsCut(QWidget* form)
{
    QString failures;
    for (QAbstractButton* choice : form->findChildren<QAbstractButton*>()) {
        const bool radio = qobject_cast<QRadioButton*>(choice);
        if (!choice->isVisibleTo(form) || (!radio && !qobject_cast<QCheckBox*>(choice)))
            continue;
        QStyleOptionButton option;
        option.initFrom(choice);
        const QRect room = choice->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, choice);
        const QStringList lines = choice->text().split(u'\n');
        int longest = 0;
        for (const QString& line : lines)
            longest = std::max(longest, choice->fontMetrics().horizontalAdvance(line));
        const int tall = int(lines.size()) * choice->fontMetrics().height();
        if (longest > room.width() || tall > choice->height()) {
            failures +=
                u"\n  \"%1\" needs %2 x %3 where it has %4 x %5"_s.arg(choice->accessibleName())
                    .arg(longest)
                    .arg(tall)
                    .arg(room.width())
                    .arg(choice->height());
        }
        // The caption as it stands, without the frame a style draws round a focused one,
        // which may lie whole on the control's last column.
        const bool focused = choice->hasFocus();
        if (focused)
            choice->clearFocus();
        const QImage own = choice->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (focused)
            choice->setFocus(Qt::OtherFocusReason);
        QHash<QRgb, int> counts;
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x)
                ++counts[own.pixel(x, y)];
        }
        QRgb face = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                face = it.key();
            }
        }
        for (int y = 0; y < own.height(); ++y) {
            if (own.pixel(own.width() - 1, y) != face) {
                failures += u"\n  \"%1\" is cut at its right edge"_s.arg(choice->accessibleName());
                break;
            }
        }
    }
    return failures;
}

// What of a calendar is not whole inside its box: any of the seven columns and six weeks, a
// day's text in its cell, or the month bar's buttons side by side with the longest month's name.
QString calendarCut(QCalendarWidget* calendar)
{
    QTableView* table = forms::qtinternals::calendarTable(*calendar);
    if (!table)
        return u"no day table"_s;
    QString failures;
    const QRect view = table->viewport()->rect();
    const QRect box(table->viewport()->mapTo(calendar, QPoint()), view.size());
    if (!calendar->rect().contains(box))
        failures += u"\n  the table runs out of the calendar"_s;
    const QFontMetrics metrics(table->font());
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            const QModelIndex index = table->model()->index(row, column);
            const QRect cell = table->visualRect(index);
            const QString text = index.data().toString();
            if (!view.contains(cell) || metrics.horizontalAdvance(text) >= cell.width() ||
                metrics.height() > cell.height())
                failures +=
                    u"\n  \"%1\" (row %2, column %3) is not whole in its cell %4x%5"_s.arg(text)
                        .arg(row)
                        .arg(column)
                        .arg(cell.width())
                        .arg(cell.height());
        }
    }
    calendar->setCurrentPage(1980, 9);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QRect taken;
    using forms::qtinternals::CalendarButton;
    const std::pair<const char*, CalendarButton> bar[] = {
        {"previous month", CalendarButton::PreviousMonth},
        {"month", CalendarButton::Month},
        {"year", CalendarButton::Year},
        {"next month", CalendarButton::NextMonth}};
    for (const auto& [name, part] : bar) {
        QToolButton* button = forms::qtinternals::calendarButton(*calendar, part);
        if (!button) {
            failures += u"\n  no %1 button"_s.arg(QLatin1StringView(name));
            continue;
        }
        const QRect place(button->mapTo(calendar, QPoint()), button->size());
        if (!calendar->rect().contains(place) || place.intersects(taken) ||
            button->sizeHint().width() > button->width())
            failures += u"\n  %1 \"%2\" is cut (%3 of %4) or out of the calendar"_s
                            .arg(QLatin1StringView(name), button->text())
                            .arg(button->width())
                            .arg(button->sizeHint().width());
        taken = place;
    }
    return failures;
}

void calendarWhole(wizard::MonthView* calendar)
{
    const QString cut = calendarCut(calendar);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

// The size of what a button draws: the smallest rectangle holding every pixel that differs
// from its face.
QSize drawnSize(QWidget* button)
{
    const QImage image = grabbed(button);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb face = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            face = it.key();
        }
    }
    QRect drawn;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != face)
                drawn |= QRect(x, y, 1, 1);
        }
    }
    return drawn.size();
}

} // namespace

class TestScales : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void etchedRuleAndBoxFramesDrawn_data();
    void etchedRuleAndBoxFramesDrawn();
    void calendarFittedWhereItsBoxIsTooSmall_data();
    void calendarFittedWhereItsBoxIsTooSmall();
    void toolbarButtonsWhole_data();
    void toolbarButtonsWhole();

private:
    fixture::MainWindow m_main;
    QString m_style;
};

void TestScales::initTestCase()
{
    fixture::prepare();
    m_style = QApplication::style()->name();
    qInfo("scale %.2f, %.0f dpi", qApp->devicePixelRatio(),
          QGuiApplication::primaryScreen()->logicalDotsPerInch());
    // A run under one font alone sees only it: the design's fonts fall back to it.
    if (const QString only = qEnvironmentVariable("LIKOZOR_ONLY_FONT"); !only.isEmpty()) {
        for (const QString& design : {u"Arial"_s, u"MS Sans Serif"_s}) {
            const QString shown = QFontInfo(QFont(design)).family();
            QVERIFY2(shown == only, qPrintable(design + u" is "_s + shown));
        }
    }
}

void TestScales::cleanup()
{
    m_main.close();
    if (QApplication::style()->name() != m_style)
        fixture::useStyle(m_style);
}

void TestScales::etchedRuleAndBoxFramesDrawn_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("page");
    for (const QString& style : fixture::installedStyles()) {
        for (int page = 0; page < 8; ++page)
            QTest::addRow("%s, %s", qPrintable(style), qPrintable(wizard::pageNames().at(page)))
                << style << page;
    }
}

void TestScales::etchedRuleAndBoxFramesDrawn()
{
    QFETCH(QString, style);
    QFETCH(int, page);
    fixture::useStyle(style);
    QVERIFY(m_main.open());
    QVERIFY(surveydriver::walkTo(page));
    forms::Form& form = Forms::instance().form(wizard::pageNames().at(page));
    QVERIFY(form.isShown());
    const QImage image = grabbed(&form);
    const double ratio = image.devicePixelRatio();
    const QRgb face = form.palette().color(form.backgroundRole()).rgb();

    // The rule: two lines across the page above the buttons, the upper in the page's shadow
    // colour and the lower in its highlight.
    QList<forms::Line*> lines = form.findChildren<forms::Line*>();
    QCOMPARE(lines.size(), page == 7 ? 0 : 2);
    std::sort(lines.begin(), lines.end(),
              [](const forms::Line* a, const forms::Line* b) { return a->y() < b->y(); });
    for (const forms::Line* line : std::as_const(lines)) {
        const QRect rect = deviceRect(line, &form, ratio);
        const QRgb colour =
            form.palette().color(line == lines.first() ? QPalette::Dark : QPalette::Light).rgb();
        int drawn = 0;
        int across = 0;
        for (int x = rect.left(); x <= rect.right() && x < image.width(); x += 3) {
            ++across;
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                if (image.pixel(x, y) == colour) {
                    ++drawn;
                    break;
                }
            }
        }
        QVERIFY2(
            across > 0 && drawn >= across * 9 / 10,
            qPrintable(
                u"rule at %1 drawn in %2 of %3 columns"_s.arg(rect.top()).arg(drawn).arg(across)));
    }

    // Every box and frame shows its border on all four sides.
    QList<QWidget*> boxes;
    for (QLineEdit* box : form.findChildren<QLineEdit*>())
        boxes.append(box);
    for (QPlainTextEdit* box : form.findChildren<QPlainTextEdit*>())
        boxes.append(box);
    for (QGroupBox* frame : form.findChildren<QGroupBox*>())
        boxes.append(frame);
    for (QWidget* box : std::as_const(boxes)) {
        if (!box->isVisibleTo(&form) || qobject_cast<QAbstractScrollArea*>(box->parentWidget()))
            continue;
        const QRect rect = deviceRect(box, &form, ratio);
        const auto* scroll = qobject_cast<QAbstractScrollArea*>(box);
        const auto* line = qobject_cast<QLineEdit*>(box);
        const QRgb inside = scroll ? scroll->viewport()->palette().color(QPalette::Base).rgb()
                            : line ? line->palette().color(QPalette::Base).rgb()
                                   : face;
        const QList<QRgb> surroundings{face, inside};
        // A frame's top border runs through the middle of its caption, on the left of it.
        const bool frame = qobject_cast<QGroupBox*>(box);
        const int captionMiddle = frame ? qRound(box->fontMetrics().height() / 2.0 * ratio) : 0;
        const int middleX = frame ? rect.left() + qRound(4 * ratio) : rect.center().x();
        const struct Side
        {
            const char* name;
            QPoint start;
            QPoint step;
        } sides[] = {
            {"top", QPoint(middleX, rect.top() + captionMiddle - 1), QPoint(0, 1)},
            {"bottom", QPoint(rect.center().x(), rect.bottom() + 1), QPoint(0, -1)},
            {"left", QPoint(rect.left() - 1, rect.center().y()), QPoint(1, 0)},
            {"right", QPoint(rect.right() + 1, rect.center().y()), QPoint(-1, 0)},
        };
        // Windows draws a sunken box's lit sides, below and right, in the Light colour, which
        // a palette may make the box's own Base: nothing of them shows, at any scale.
        const bool litSidesUnseen = !frame && style == u"Windows"_s &&
                                    form.palette().color(QPalette::Light).rgb() == inside;
        for (const Side& side : sides) {
            if (litSidesUnseen && (side.step.x() < 0 || side.step.y() < 0))
                continue;
            QVERIFY2(borderFound(image, side.start, side.step, surroundings),
                     qPrintable(u"%1 %2 has no %3 border"_s
                                    .arg(QString::fromLatin1(box->metaObject()->className()))
                                    .arg(box->accessibleName())
                                    .arg(QLatin1StringView(side.name))));
        }
        // No border line runs through a frame's caption: across the middle half of its words,
        // the rows of the top border show the border's colours in few columns, where a letter
        // happens to have them.
        if (frame && !static_cast<QGroupBox*>(box)->title().isEmpty()) {
            const QFontMetrics metrics = box->fontMetrics();
            const int words = metrics.horizontalAdvance(static_cast<QGroupBox*>(box)->title());
            const int from =
                rect.left() + qRound((3 * metrics.horizontalAdvance(u' ') + words / 4) * ratio);
            const int to = from + qRound(words / 2 * ratio);
            const QRgb borders[] = {box->palette().color(QPalette::Dark).rgb(),
                                    box->palette().color(QPalette::Light).rgb()};
            int crossed = 0;
            for (int x = from; x < to; ++x) {
                for (int y = rect.top() + captionMiddle - 1; y <= rect.top() + captionMiddle + 2;
                     ++y)
                    crossed += std::find(std::begin(borders), std::end(borders),
                                         image.pixel(x, y)) != std::end(borders);
            }
            QVERIFY2(crossed < (to - from) / 2,
                     qPrintable(u"a border line runs through the caption of %1 (%2 of %3 columns)"_s
                                    .arg(box->accessibleName())
                                    .arg(crossed)
                                    .arg(to - from)));
        }
    }
    const QString cut = captionsCut(&form);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    if (page == 0)
        calendarWhole(Forms::get<TestFrm>().MonthView1);
}

void TestScales::calendarFittedWhereItsBoxIsTooSmall_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<double>("points");
    // Fonts a desktop may ask for, larger than the design's: a plain calendar of the box's
    // size cuts its month bar or its days under each.
    for (const QString& style : fixture::installedStyles()) {
        for (const double points : {11.0, 13.0})
            QTest::addRow("%s, %.0f pt", qPrintable(style), points) << style << points;
    }
}

void TestScales::calendarFittedWhereItsBoxIsTooSmall()
{
    QFETCH(QString, style);
    QFETCH(double, points);
    fixture::useStyle(style);
    QVERIFY(m_main.open());
    const wizard::MonthView* onPage = Forms::get<TestFrm>().MonthView1;
    QFont font = onPage->font();
    font.setPointSizeF(points);

    QWidget face;
    wizard::MonthView calendar(&face);
    QCalendarWidget plain(&face);
    plain.setLocale(calendar.locale());
    plain.setVerticalHeaderFormat(calendar.verticalHeaderFormat());
    plain.setHorizontalHeaderFormat(calendar.horizontalHeaderFormat());
    plain.setDateRange(calendar.minimumDate(), calendar.maximumDate());
    for (QCalendarWidget* each : {static_cast<QCalendarWidget*>(&calendar), &plain}) {
        each->setFont(font);
        each->resize(onPage->size());
        each->setSelectedDate(QDate(1980, 9, 11));
    }
    plain.move(onPage->width(), 0);
    face.show();
    QVERIFY(QTest::qWaitForWindowExposed(&face));
    QVERIFY2(!calendarCut(&plain).isEmpty(), "the case needs no fitting: a plain calendar fits");
    const QString cut = calendarCut(&calendar);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    // The style's own parts of the bar are drawn no smaller than in the plain calendar.
    using forms::qtinternals::CalendarButton;
    for (const CalendarButton side : {CalendarButton::PreviousMonth, CalendarButton::NextMonth}) {
        QToolButton* fitted = forms::qtinternals::calendarButton(calendar, side);
        QToolButton* own = forms::qtinternals::calendarButton(plain, side);
        QVERIFY(fitted && own);
        const QSize drawn = drawnSize(fitted);
        const QSize styles = drawnSize(own);
        QVERIFY2(drawn.width() >= styles.width() && drawn.height() >= styles.height() &&
                     fitted->iconSize() == own->iconSize(),
                 qPrintable(u"arrow drawn %1 x %2 (icon %3 x %4) where the style draws %5 x %6 "
                            "(icon %7 x %8)"_s.arg(drawn.width())
                                .arg(drawn.height())
                                .arg(fitted->iconSize().width())
                                .arg(fitted->iconSize().height())
                                .arg(styles.width())
                                .arg(styles.height())
                                .arg(own->iconSize().width())
                                .arg(own->iconSize().height())));
    }
}

void TestScales::toolbarButtonsWhole_data()
{
    QTest::addColumn<QString>("style");
    for (const QString& style : fixture::installedStyles())
        QTest::addRow("%s", qPrintable(style)) << style;
}

void TestScales::toolbarButtonsWhole()
{
    // A style's margin round a toolbar's buttons may be more than the design's height leaves
    // (Breeze's is): the buttons still stand whole inside the toolbar.
    QFETCH(QString, style);
    fixture::useStyle(style);
    QVERIFY(m_main.open());
    const auto* bar = m_main->findChild<QToolBar*>(u"Toolbar1"_s);
    QVERIFY(bar);
    int buttons = 0;
    for (const QToolButton* button : bar->findChildren<QToolButton*>()) {
        if (!button->isVisibleTo(bar))
            continue;
        ++buttons;
        QVERIFY2(bar->rect().contains(button->geometry()),
                 qPrintable(u"%1 at %2,%3 %4 × %5 in a toolbar %6 high"_s.arg(button->text())
                                .arg(button->x())
                                .arg(button->y())
                                .arg(button->width())
                                .arg(button->height())
                                .arg(bar->height())));
    }
    QCOMPARE(buttons, 4);
}

QTEST_MAIN(TestScales)
#include "tst_scales.moc"
