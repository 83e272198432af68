#include "monthview.h"

#include <QLocale>

#include <algorithm>

namespace wizard {

MonthView::MonthView(QWidget* parent)
    : QCalendarWidget(parent)
{
    setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setMaximumDate(QDate::currentDate());
    // A design date in the past, so that writing the parts one by one from it never passes
    // through a date after today.
    setSelectedDate(QDate(1980, 1, 1));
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

} // namespace wizard
