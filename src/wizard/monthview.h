#pragma once

#include <QCalendarWidget>
#include <QModelIndex>
#include <QSize>
#include <QString>

class QKeyEvent;
class QLabel;
class QSpinBox;

namespace wizard {

// A one-month calendar whose selected date is read and written a part at a time. It speaks
// Russian whatever the system's locale, and offers 1 January 1900 to today: a birth date cannot
// lie in the future. The selected date is always on view: turning the page by any route moves
// the selection to the same day of the new month.
//
// Keys besides the table's own: Ctrl+PageUp/Ctrl+PageDown go a year back or forward; digits
// and separators type a date (15031965, 15.03.1965, 15.3.1965), which Enter takes when it is a
// whole date in range, Backspace corrects and Escape drops. Enter and Escape in the year editor
// take or cancel the year and go no further.
class MonthView final : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit MonthView(QWidget* parent = nullptr);
    ~MonthView() override;

    int Day() const { return selectedDate().day(); }
    int Month() const { return selectedDate().month(); }
    int Year() const { return selectedDate().year(); }

    // Each write changes one part of the selected date and keeps the other two. A day that the
    // month does not have becomes the month's last day (31 March, month 2: 28 or 29 February);
    // a date outside the range becomes its nearest end.
    void setDay(int day);
    void setMonth(int month);
    void setYear(int year);

    // The date being typed, empty when none is.
    QString typedDate() const { return m_typed; }
    // Whether Enter refused the date being typed: not a whole date, or outside the range.
    bool typedDateRefused() const { return m_refused; }

    // A typed date: day, month and four-digit year, with separators or as eight digits.
    // Null when the text is not a whole valid date.
    static QDate parseTyped(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class KeyFilter;
    bool filterPart(QObject* watched, QEvent* event);
    void select(int year, int month, int day);
    void followPage(int year, int month);
    bool tableKey(QKeyEvent* event);
    bool yearEditorKey(QKeyEvent* event);
    void setTyped(const QString& text, bool refused = false);
    void placeTypedLabel();
    // A screen reader hears the month and year when the page turns, and the whole date too
    // where the focused cell stays in its place; once the calendar has settled, whatever
    // route turned it.
    void pageMayHaveTurned();
    void sayPage();
    // The month and its bar fit the calendar's own box under any style: the font of the days
    // and of the bar's text is made smaller where the style's metrics would not fit; the style's
    // own parts (the arrows, the buttons' margins) keep the size it draws them at.
    void fitToBox();
    // Weekend days and the days of the months around stay readable under the desktop's scheme.
    void followScheme();
    void markWeekends();

    KeyFilter* m_keys = nullptr;
    QWidget* m_table = nullptr;
    QWidget* m_navigationBar = nullptr;
    QColor m_weekend; // the weekend days' colour, on the days' background
    bool m_fitting = false;
    QSpinBox* m_yearEditor = nullptr;
    QLabel* m_typedLabel = nullptr;
    QString m_typed;
    bool m_refused = false;
    QString m_saidPage;
    QModelIndex m_saidCell;
    bool m_pageCheckDue = false;
    bool m_pageTurnSeen = false;
};

} // namespace wizard
