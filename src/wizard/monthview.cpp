#include "monthview.h"

#include "calendaraccessible.h"

#include <core/clock.h>
#include <forms/announce.h>
#include <forms/colours.h>
#include <forms/qtinternals.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace wizard {

namespace {

const QDate firstOffered(1900, 1, 1);
constexpr qsizetype longestTyped = 10; // "15.03.1965"

bool isEnterOrEscape(const QKeyEvent* event)
{
    const int key = event->key();
    return (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) &&
           !(event->modifiers() & ~Qt::KeypadModifier);
}

bool isSeparator(QChar character)
{
    return character == u'.' || character == u'/' || character == u'-' || character == u',';
}

} // namespace

// The calendar's own eventFilter also serves Qt, which sets it on the whole application while
// the year editor is open; the table's and the editor's keys come through this one instead.
class MonthView::KeyFilter final : public QObject
{
public:
    explicit KeyFilter(MonthView* view)
        : QObject(view)
        , m_view(view)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return m_view->filterPart(watched, event);
    }

private:
    MonthView* m_view;
};

MonthView::MonthView(QWidget* parent)
    : QCalendarWidget(parent)
{
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // Qt's own typed-date popup starts from a blank date and can land thousands of years away;
    // the table takes typed dates itself instead.
    setDateEditEnabled(false);
    setDateRange(firstOffered, core::today());
    // A design date in the past, so that writing the parts one by one from it never passes
    // through a date after today.
    setSelectedDate(QDate(1980, 1, 1));

    m_keys = new KeyFilter(this);
    QTableView* days = forms::qtinternals::calendarTable(*this);
    m_table = days;
    m_navigationBar = forms::qtinternals::calendarNavigationBar(*this);
    if (days) {
        // The rows and columns share the box evenly, however large the style would have a
        // header's least section: the font is fitted to them instead.
        days->horizontalHeader()->setMinimumSectionSize(1);
        days->verticalHeader()->setMinimumSectionSize(1);
    }
    m_table->installEventFilter(m_keys);
    installCalendarAccessible(m_table);
    m_yearEditor = forms::qtinternals::calendarYearEditor(*this);
    if (m_yearEditor)
        m_yearEditor->installEventFilter(m_keys);
    if (auto* table = qobject_cast<QAbstractItemView*>(m_table))
        table->viewport()->installEventFilter(m_keys);
    if (m_navigationBar) {
        for (QToolButton* button : m_navigationBar->findChildren<QToolButton*>())
            button->installEventFilter(m_keys);
    }

    m_typedLabel = new QLabel(this);
    m_typedLabel->setObjectName(u"typedDate"_s);
    m_typedLabel->setAutoFillBackground(true);
    m_typedLabel->setBackgroundRole(QPalette::ToolTipBase);
    m_typedLabel->setForegroundRole(QPalette::ToolTipText);
    m_typedLabel->setFrameShape(QFrame::Box);
    m_typedLabel->setAlignment(Qt::AlignCenter);
    m_typedLabel->setTextFormat(Qt::PlainText);
    // The strip shows over the month bar, never in the way of a click on it.
    m_typedLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_typedLabel->hide();
    followScheme();

    connect(this, &QCalendarWidget::currentPageChanged, this, &MonthView::followPage);
    connect(this, &QCalendarWidget::currentPageChanged, this, &MonthView::markWeekends);
    connect(this, &QCalendarWidget::currentPageChanged, this, &MonthView::pageMayHaveTurned);
    connect(this, &QCalendarWidget::selectionChanged, this, &MonthView::pageMayHaveTurned);
    m_saidPage = shownMonthText(*this);
}

void MonthView::pageMayHaveTurned()
{
    // A turn made while the calendar is out of sight (the page's design date) is nobody's news.
    m_pageTurnSeen = m_pageTurnSeen || isVisible();
    if (m_pageCheckDue)
        return;
    m_pageCheckDue = true;
    QTimer::singleShot(0, this, &MonthView::sayPage);
}

void MonthView::sayPage()
{
    m_pageCheckDue = false;
    const bool seen = std::exchange(m_pageTurnSeen, false);
    const QString page = shownMonthText(*this);
    const auto* table = qobject_cast<QAbstractItemView*>(m_table);
    const QModelIndex cell = table ? table->currentIndex() : QModelIndex();
    const bool turned = page != m_saidPage;
    const bool cellStayed = cell == m_saidCell;
    m_saidPage = page;
    m_saidCell = cell;
    if (!turned || !seen || !isVisible())
        return;
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused))
        focused = m_table;
    // A new focused cell is read by the screen reader itself; one in the same place, or one
    // the focus is not on, is not.
    const bool readsCell = !cellStayed && m_table->hasFocus();
    forms::announce(focused, readsCell ? page : page + u", "_s + spokenDate(selectedDate()));
}

// The calendar's own parts go after this destructor has run, and they still send events as they
// go: the filter that would hand them to this view goes first.
MonthView::~MonthView()
{
    delete m_keys;
}

void MonthView::setDay(int day)
{
    select(Year(), Month(), day);
}

void MonthView::setMonth(int month)
{
    select(Year(), month, Day());
}

void MonthView::setYear(int year)
{
    select(year, Month(), Day());
}

void MonthView::select(int year, int month, int day)
{
    const QDate first(year, std::clamp(month, 1, 12), 1);
    if (!first.isValid())
        return;
    const QDate date(first.year(), first.month(), std::clamp(day, 1, first.daysInMonth()));
    setSelectedDate(std::clamp(date, minimumDate(), maximumDate()));
}

void MonthView::followPage(int year, int month)
{
    const QDate selected = selectedDate();
    if (selected.year() == year && selected.month() == month)
        return;
    // A page past either end of the range selects that end, and the page turns back to it.
    select(year, month, selected.day());
}

QDate MonthView::parseTyped(const QString& text)
{
    static const QRegularExpression withSeparators(u"^(\\d{1,2})[./,-](\\d{1,2})[./,-](\\d{4})$"_s);
    static const QRegularExpression digitsOnly(u"^(\\d{2})(\\d{2})(\\d{4})$"_s);
    QRegularExpressionMatch match = withSeparators.match(text);
    if (!match.hasMatch())
        match = digitsOnly.match(text);
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
}

bool MonthView::filterPart(QObject* watched, QEvent* event)
{
    // A day, an arrow, the month or the year picked by mouse drops the typed date, as Escape
    // does, and the click goes on to what it was meant for.
    if (event->type() == QEvent::MouseButtonPress) {
        setTyped({});
        return false;
    }
    const bool table = watched == m_table;
    if (!table && watched != m_yearEditor)
        return false;

    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (table && isEnterOrEscape(key) && m_typed.isEmpty()) {
            // Nothing typed: Enter and Escape are the page's keys. The table would keep Enter
            // for itself, so it passes on to the page unseen.
            key->ignore();
            return true;
        }
        if (table ? tableKey(key) : yearEditorKey(key)) {
            // Accepted, or the key would go on to the parents and press the page's buttons.
            key->accept();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && table) {
        setTyped({});
    } else if (event->type() == QEvent::FocusIn && table) {
        // After the table's own news of the focus, so that the day is the last word.
        QTimer::singleShot(0, m_table, [this] { tellFocusedCell(m_table); });
    }
    return false;
}

bool MonthView::tableKey(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && modifiers == Qt::ControlModifier) {
        setTyped({});
        const QDate date = selectedDate().addYears(key == Qt::Key_PageUp ? -1 : 1);
        setSelectedDate(std::clamp(date, minimumDate(), maximumDate()));
        return true;
    }

    const QString text = event->text();
    const QChar character = text.size() == 1 ? text.front() : QChar();
    if (modifiers == Qt::NoModifier && (character.isDigit() || isSeparator(character))) {
        const bool startsWithDigit = !m_typed.isEmpty() || character.isDigit();
        if (character.isDigit() && character.digitValue() >= 0 && startsWithDigit &&
            m_typed.size() < longestTyped)
            setTyped(m_typed + QChar(u'0' + character.digitValue()));
        else if (isSeparator(character) && startsWithDigit && m_typed.size() < longestTyped)
            setTyped(m_typed + character);
        return true;
    }
    if (m_typed.isEmpty())
        return false;

    if (key == Qt::Key_Backspace && modifiers == Qt::NoModifier) {
        setTyped(m_typed.chopped(1));
        return true;
    }
    if (isEnterOrEscape(event)) {
        if (key != Qt::Key_Escape) {
            const QDate date = parseTyped(m_typed);
            // A date that is not whole or lies outside the range stays on show to be mended,
            // marked as refused.
            if (!date.isValid() || date < minimumDate() || date > maximumDate()) {
                setTyped(m_typed, true);
                return true;
            }
            setSelectedDate(date);
        }
        setTyped({});
        return true;
    }
    // Any other key drops the typing and does its usual work.
    setTyped({});
    return false;
}

bool MonthView::yearEditorKey(QKeyEvent* event)
{
    if (!m_yearEditor->isVisible() || !isEnterOrEscape(event))
        return false;
    if (event->key() == Qt::Key_Escape)
        QCalendarWidget::keyPressEvent(event); // puts the year shown back and closes the editor
    else
        forms::qtinternals::giveToYearEditor(*m_yearEditor, event); // takes the year typed
    m_table->setFocus();
    return true;
}

void MonthView::setTyped(const QString& text, bool refused)
{
    m_typed = text;
    m_refused = refused && !text.isEmpty();
    if (m_typed.isEmpty()) {
        m_typedLabel->hide();
        return;
    }
    m_typedLabel->setText(u"Дата: "_s + m_typed + (m_refused ? u" — неверно"_s : QString()));
    // Heard as it is shown, at each key, and when the date is refused.
    forms::announce(m_table, m_typedLabel->text());
    QPalette palette = m_typedLabel->palette();
    const QColor usual = QApplication::palette(m_typedLabel).color(QPalette::ToolTipText);
    palette.setColor(QPalette::ToolTipText,
                     m_refused ? forms::readableOn(Qt::red, palette.color(QPalette::ToolTipBase))
                               : usual);
    m_typedLabel->setPalette(palette);
    placeTypedLabel();
    m_typedLabel->show();
    m_typedLabel->raise();
}

void MonthView::resizeEvent(QResizeEvent* event)
{
    QCalendarWidget::resizeEvent(event);
    fitToBox();
    placeTypedLabel();
}

void MonthView::changeEvent(QEvent* event)
{
    QCalendarWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        followScheme();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitToBox();
}

namespace {

// Sets the point size of each part's font, keeping the rest of it (the bar's bold names).
void setPointSize(const QList<QWidget*>& parts, double size)
{
    for (QWidget* part : parts) {
        QFont fitted = part->font();
        fitted.setPointSizeF(size);
        part->setFont(fitted);
    }
}

} // namespace

void MonthView::fitToBox()
{
    if (m_fitting || !m_navigationBar || width() <= 0 || height() <= 0)
        return;
    m_fitting = true;
    const double design = font().pointSizeF();
    constexpr double smallest = 6;

    // The bar: by its text alone, from the calendar's font down a quarter point at a time,
    // until its buttons with the longest month's name fit across. Its arrows stay as the style
    // draws them. Its layout answers only later, so its buttons are summed here.
    const QList<QToolButton*> buttons = m_navigationBar->findChildren<QToolButton*>();
    const QList<QWidget*> barParts(buttons.cbegin(), buttons.cend());
    QToolButton* month =
        forms::qtinternals::calendarButton(*this, forms::qtinternals::CalendarButton::Month);
    // Only where the style's arrows and a wide font leave too little room even at the days'
    // smallest does the bar's text go a little below it: a month's name whole, in bold, reads
    // there, where a cut one does not.
    constexpr double smallestInBar = 5;
    std::vector<double> steps;
    for (double size = design; size >= smallestInBar; size -= 0.25)
        steps.push_back(size);
    const QLayout* bar = m_navigationBar->layout();
    int barHeight = 0;
    for (const double size : steps) {
        setPointSize(barParts, size);
        int barWidth = 0;
        int shown = 0;
        barHeight = 0;
        for (QToolButton* button : buttons) {
            if (button->isHidden())
                continue;
            const QSize hint = button->sizeHint();
            barWidth += hint.width();
            barHeight = std::max(barHeight, hint.height());
            ++shown;
        }
        if (bar) {
            const QMargins around = bar->contentsMargins();
            barWidth += around.left() + around.right() + std::max(0, bar->spacing()) * (shown - 1);
            barHeight += around.top() + around.bottom();
        }
        if (month) {
            const QFontMetrics metrics(month->font());
            int longest = 0;
            for (int number = 1; number <= 12; ++number)
                longest = std::max(longest, metrics.horizontalAdvance(locale().standaloneMonthName(
                                                number, QLocale::LongFormat)));
            barWidth += longest - metrics.horizontalAdvance(month->text());
        }
        if (barWidth <= width())
            break;
    }

    // The days: seven rows of text under the bar, seven columns of the widest day or day name.
    QStringList widest{u"30"_s};
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        widest.append(locale().dayName(day, QLocale::ShortFormat));
    const int margin =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1);
    for (double size = design;; size -= 0.25) {
        setPointSize({m_table}, size);
        const QFontMetrics metrics(m_table->font());
        int cellWidth = 0;
        for (const QString& text : std::as_const(widest))
            cellWidth = std::max(cellWidth, metrics.horizontalAdvance(text) + margin);
        if ((7 * cellWidth <= width() && barHeight + 7 * (metrics.height() + 2) <= height()) ||
            size <= smallest)
            break;
    }
    m_fitting = false;
}

namespace {

// The colours of the days on one background: this month's, the months around (dimmed) and
// the weekends (the design's red). Invalid where the background leaves no room for them.
struct DayColours
{
    QColor ordinary, dimmed, weekend;
};

// Strokes of small digits, smoothed across two pixels, read lower than their colour: each
// colour keeps a margin to what it must reach, less where the background leaves no room.
DayColours dayColours(const QColor& base, const QColor& text, const QColor& schemeDimmed,
                      double margin)
{
    const double reads = forms::ReadableRatio + margin;
    // How much less the days of the months around stand out than this month's.
    const double dimmerBy = 1.1 + margin / 4;
    const auto distinct = [margin](const QColor& one, const QColor& other) {
        return forms::contrastRatio(one, other) >= forms::DistinctRatio + margin / 5 ||
               forms::hueDistance(one, other) >= forms::DistinctHue + margin * 5;
    };
    DayColours colours;
    // This month's days in the scheme's text, with room above the dimmed days where it has
    // too little of its own.
    colours.ordinary = text;
    if (forms::contrastRatio(text, base) < reads * dimmerBy)
        colours.ordinary = forms::readableOn(text, base, forms::ComfortableRatio);
    const double ordinaryRatio = forms::contrastRatio(colours.ordinary, base);
    if (ordinaryRatio < reads * dimmerBy)
        return {};
    // The days of the months around in the scheme's dimmed text, as near to it as reads and
    // still stands out less than this month's.
    colours.dimmed = forms::nearestFitting(schemeDimmed, [&](const QColor& colour) {
        const double ratio = forms::contrastRatio(colour, base);
        return ratio >= reads && ratio * dimmerBy <= ordinaryRatio;
    });
    if (!colours.dimmed.isValid())
        return {};
    colours.weekend = forms::nearestFitting(QColor(Qt::red), [&](const QColor& colour) {
        return forms::contrastRatio(colour, base) >= reads && distinct(colour, colours.ordinary) &&
               distinct(colour, colours.dimmed);
    });
    if (!colours.weekend.isValid())
        return {};
    return colours;
}

} // namespace

void MonthView::followScheme()
{
    const QPalette system = QApplication::palette(this);
    const QColor schemeBase = system.color(QPalette::Base);
    const QColor text = system.color(QPalette::Text);
    const QColor schemeDimmed = system.color(QPalette::Disabled, QPalette::Text);
    // On the scheme's own background, with a smaller margin if need be; where it leaves no
    // room for three kinds of day (a mid-grey), on that background made lighter or darker,
    // away from the text, until it does.
    QColor base = schemeBase;
    DayColours colours;
    const QColor hsl = schemeBase.toHsl();
    const bool lighter =
        forms::contrastRatio(text, Qt::black) < forms::contrastRatio(text, Qt::white);
    for (int step = 0; step <= 20 && !colours.weekend.isValid(); ++step) {
        const double lightness =
            std::clamp(hsl.lightnessF() + (lighter ? step : -step) * 0.05, 0.0, 1.0);
        base =
            QColor::fromHslF(std::max(0.0f, hsl.hslHueF()), hsl.hslSaturationF(), float(lightness))
                .toRgb();
        if (step == 0)
            base = schemeBase;
        for (const double margin : {0.8, 0.4, 0.2}) {
            colours = dayColours(base, text, schemeDimmed, margin);
            if (colours.weekend.isValid())
                break;
        }
    }
    if (!colours.weekend.isValid())
        return;
    m_weekend = colours.weekend;
    // The day names' row, on its own background: its weekends in the design's red too, made
    // to read there.
    const QColor header = system.color(QPalette::AlternateBase);
    const QColor named =
        forms::readableApart(Qt::red, {header}, {}, forms::ReadableRatio, forms::ReadableRatio);
    for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
        QTextCharFormat format = weekdayTextFormat(day);
        format.setForeground(named);
        setWeekdayTextFormat(day, format);
    }
    markWeekends();

    // The days of the months around can be chosen: they are drawn dimmed, not disabled, and
    // only on the days' background.
    QPalette palette = this->palette();
    bool changed = false;
    const auto set = [&palette, &changed](QPalette::ColorGroup group, QPalette::ColorRole role,
                                          const QColor& colour) {
        if (palette.color(group, role) == colour)
            return;
        palette.setColor(group, role, colour);
        changed = true;
    };
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        set(group, QPalette::Text, colours.ordinary);
        set(group, QPalette::Base, base);
    }
    set(QPalette::Disabled, QPalette::Text, colours.dimmed);
    if (changed)
        setPalette(palette);
}

void MonthView::markWeekends()
{
    // The days' weekends by date, the day names' row keeping its own colour: the two stand on
    // different backgrounds.
    setDateTextFormat(QDate(), QTextCharFormat());
    if (!m_weekend.isValid())
        return;
    QTextCharFormat format;
    format.setForeground(m_weekend);
    const QDate first(yearShown(), monthShown(), 1);
    // Six weeks around the month, from the week before its first day.
    const QDate from = first.addDays(-7 - (first.dayOfWeek() - 1));
    for (QDate day = from; day < from.addDays(7 * 8); day = day.addDays(1)) {
        if (day.dayOfWeek() >= Qt::Saturday)
            setDateTextFormat(day, format);
    }
}

void MonthView::placeTypedLabel()
{
    // Over the navigation bar, above the table: every day of the month stays in sight.
    const int height = std::max(m_typedLabel->sizeHint().height(), m_table->y());
    m_typedLabel->setGeometry(0, 0, width(), height);
}

} // namespace wizard
