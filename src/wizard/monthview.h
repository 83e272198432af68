#pragma once

#include <QCalendarWidget>

namespace wizard {

// A one-month calendar whose selected date is read and written a part at a time. It speaks
// Russian whatever the system's locale, and offers no date after today: a birth date cannot
// lie in the future.
class MonthView final : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit MonthView(QWidget* parent = nullptr);

    int Day() const { return selectedDate().day(); }
    int Month() const { return selectedDate().month(); }
    int Year() const { return selectedDate().year(); }

    // Each write changes one part of the selected date and keeps the other two. A day that the
    // month does not have becomes the month's last day (31 March, month 2: 28 or 29 February);
    // a date after today becomes today.
    void setDay(int day);
    void setMonth(int month);
    void setYear(int year);

private:
    void select(int year, int month, int day);
};

} // namespace wizard
