#include <forms/qtinternals.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
namespace internals = forms::qtinternals;

namespace {

// What every failure here says: the program reaches these parts of Qt by what Qt's own code
// calls them, and that was checked with these versions.
#define CHECKED_WITH(what)                                                                         \
    qPrintable(u"" what u" (as in Qt 6.4 and 6.8; this is Qt " QT_VERSION_STR u")"_s)

// Eats every key: the filters the program sets on the year editor keep Enter and Escape.
class KeyEater final : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    }
};

} // namespace

class TestQtInternals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void calendarYearEditorTakesTheTypedYear();
    void printDialogCopiesTab();
    void printDialogPrinterList();
    void printDialogButtons();
};

void TestQtInternals::calendarYearEditorTakesTheTypedYear()
{
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(1980, 4, 11));
    calendar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));

    QSpinBox* editor = internals::calendarYearEditor(calendar);
    QVERIFY2(editor, CHECKED_WITH("the calendar's year editor is no longer qt_calendar_yearedit"));
    QVERIFY(!editor->isVisible());
    // A click on the year shown opens the editor over it.
    QToolButton* year = nullptr;
    for (QToolButton* button : calendar.findChildren<QToolButton*>()) {
        if (button->text() == u"1980"_s)
            year = button;
    }
    QVERIFY(year);
    QTest::mouseClick(year, Qt::LeftButton);
    QVERIFY2(editor->isVisible(), CHECKED_WITH("a click on the year no longer opens this editor"));

    // The key reaches the editor itself, past the filters on it, and the year is taken.
    KeyEater eater;
    editor->installEventFilter(&eater);
    editor->setValue(1965);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    internals::giveToYearEditor(*editor, &enter);
    QVERIFY2(calendar.yearShown() == 1965 && !editor->isVisible(),
             CHECKED_WITH("Enter in the year editor no longer takes the year and closes it"));
}

void TestQtInternals::printDialogCopiesTab()
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    const internals::CopiesTab copies = internals::printDialogCopiesTab(dialog);
    QVERIFY2(copies, CHECKED_WITH("the print dialog's tabs and copiesTab are gone"));
    // No translation is loaded here: the tab's title is Qt's own, and it asks for the copies
    // and the range.
    QCOMPARE(copies.tabs->tabText(copies.tabs->indexOf(copies.page)), u"Copies"_s);
    QVERIFY(!copies.page->findChildren<QSpinBox*>().isEmpty());
    QVERIFY(copies.page->findChildren<QRadioButton*>().size() >= 2);
}

void TestQtInternals::printDialogPrinterList()
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    dialog.open();
    QComboBox* printers = internals::printDialogPrinterList(dialog);
    QVERIFY2(printers, CHECKED_WITH("the print dialog's list of printers is gone"));
    // With no print service the list holds only the file choice, its last entry.
    QVERIFY2(printers->count() > 0 &&
                 printers->itemText(printers->count() - 1) == u"Print to File (PDF)"_s,
             CHECKED_WITH("the print dialog's last entry no longer prints to a file"));
    dialog.reject();
}

void TestQtInternals::printDialogButtons()
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    QDialogButtonBox* buttons = internals::dialogButtons(dialog);
    QVERIFY2(buttons, CHECKED_WITH("the print dialog holds no button box"));
    QVERIFY2(buttons->button(QDialogButtonBox::Ok),
             CHECKED_WITH("the print dialog's button box has no OK"));
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    QVERIFY2(cancel, CHECKED_WITH("the print dialog's button box has no Cancel"));
    dialog.open();
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

int main(int argc, char** argv)
{
    // Before the print support loads: the dialog is built without any print service.
    qputenv("CUPS_SERVER", "/nonexistent/likozor-no-print-service");
    QApplication application(argc, argv);
    TestQtInternals test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qtinternals.moc"
