// The baseline the program is measured against, the least a program of its design can do: a
// bare Qt Widgets MDI program with a maximised main window, a menu, a toolbar, a status bar
// and eight child windows of one size, one shown and seven hidden, each holding a calendar, a
// line edit and a forward button, and each with its own 100 ms timer that decides its forward
// button from its own line edit, as the survey's pages poll their inputs. Its PDF is written
// whole or not at all, through QSaveFile.
//
//   likozor_bare                         runs until closed
//   likozor_bare idle SECONDS            CPU time (ms per s) and wake-ups per second idling
//   likozor_bare print-pdf FILE RUNS     prints a page of 19 lines and 2 rules to a PDF file
//   likozor_bare print-queue QUEUE RUNS  the same page through a print queue
//   likozor_bare step RUNS               from a click on the forward button to the next child
//                                        window painted

#include "measure.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using measure::printList;
using measure::runLoop;

constexpr int Children = 8;

// What a child window asks, as the survey's pages do: the first a calendar and a line edit,
// the others a few check boxes, a text box or a few option buttons.
enum class Asks
{
    CalendarAndLine,
    CheckBoxes,
    Text,
    OptionButtons
};

Asks asksOf(int index)
{
    if (index == 0)
        return Asks::CalendarAndLine;
    constexpr Asks Cycle[] = {Asks::CheckBoxes, Asks::Text, Asks::OptionButtons};
    return Cycle[(index - 1) % 3];
}

// A child window of the survey's least, whose own timer enables its forward button while it is
// answered.
QWidget* createChild(int index)
{
    auto* child = new QWidget;
    auto* layout = new QVBoxLayout(child);
    std::function<bool()> answered;
    switch (asksOf(index)) {
    case Asks::CalendarAndLine: {
        layout->addWidget(new QCalendarWidget);
        auto* edit = new QLineEdit;
        layout->addWidget(edit);
        answered = [edit] {
            return !edit->text().isEmpty();
        };
        break;
    }
    case Asks::CheckBoxes:
    case Asks::OptionButtons: {
        QList<QAbstractButton*> buttons;
        for (int choice = 0; choice < 5; ++choice) {
            const QString caption = u"Ответ %1"_s.arg(choice + 1);
            QAbstractButton* button = asksOf(index) == Asks::CheckBoxes
                                          ? static_cast<QAbstractButton*>(new QCheckBox(caption))
                                          : new QRadioButton(caption);
            layout->addWidget(button);
            buttons.append(button);
        }
        answered = [buttons] {
            return std::any_of(buttons.begin(), buttons.end(),
                               [](const QAbstractButton* button) { return button->isChecked(); });
        };
        break;
    }
    case Asks::Text: {
        auto* text = new QPlainTextEdit;
        layout->addWidget(text);
        answered = [text] {
            return !text->document()->isEmpty();
        };
        break;
    }
    }
    auto* forward = new QPushButton(u"Далее >"_s);
    forward->setObjectName(u"forward"_s);
    forward->setEnabled(false);
    layout->addWidget(forward);
    auto* timer = new QTimer(child);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, forward,
                     [answered, forward] { forward->setEnabled(answered()); });
    timer->start();
    return child;
}

// Answers a child window as a respondent would.
void answer(QWidget* child)
{
    if (auto* edit = child->findChild<QLineEdit*>())
        edit->setText(u"ответ"_s);
    if (auto* text = child->findChild<QPlainTextEdit*>())
        text->setPlainText(u"ответ"_s);
    if (auto* button = child->findChild<QAbstractButton*>(); button && button->isCheckable())
        button->setChecked(true);
}

// Where the focus goes when a child window is shown: its first control.
void focusFirst(QWidget* child)
{
    if (QWidget* first = child->nextInFocusChain(); first && child->isAncestorOf(first))
        first->setFocus();
}

// Forward hides a child window and shows the next one in its place, at the same size.
void chain(const QList<QMdiSubWindow*>& windows)
{
    for (qsizetype index = 0; index < windows.size(); ++index) {
        QMdiSubWindow* window = windows[index];
        QMdiSubWindow* next = windows[(index + 1) % windows.size()];
        auto* forward = window->widget()->findChild<QPushButton*>(u"forward"_s);
        QObject::connect(forward, &QPushButton::clicked, window, [window, next] {
            next->setGeometry(window->geometry());
            window->hide();
            next->show();
            focusFirst(next->widget());
        });
    }
}

void createWindow(QMainWindow& window)
{
    window.setWindowTitle(u"Программа"_s);
    QStyle* style = window.style();
    QMenu* file = window.menuBar()->addMenu(u"&Файл"_s);
    QAction* open = file->addAction(style->standardIcon(QStyle::SP_FileIcon), u"&Новый"_s);
    QAction* print =
        file->addAction(style->standardIcon(QStyle::SP_DialogSaveButton), u"&Печать"_s);
    file->addSeparator();
    file->addAction(u"&Выход"_s, &window, &QWidget::close);
    window.menuBar()->addMenu(u"&Справка"_s)->addAction(u"&О программе"_s);
    QToolBar* toolbar = window.addToolBar(u"Панель"_s);
    toolbar->addAction(open);
    toolbar->addAction(print);
    auto* status = new QLabel(u"Готово"_s);
    window.statusBar()->addWidget(status, 1);

    auto* area = new QMdiArea;
    window.setCentralWidget(area);
    QList<QMdiSubWindow*> windows;
    for (int index = 0; index < Children; ++index) {
        QMdiSubWindow* sub = area->addSubWindow(createChild(index));
        sub->setWindowTitle(u"Окно %1"_s.arg(index));
        sub->resize(480, 400);
        if (index == 0)
            sub->show();
        else
            sub->hide();
        windows.append(sub);
    }
    chain(windows);
}

// Counts a widget's paint events, to know when a child window has reached the screen.
class PaintCounter final : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// From a click on the shown child window's forward button to the next one painted, the first
// round through all eight unmeasured.
int stepRuns(QMainWindow& window, int runs)
{
    const QList<QMdiSubWindow*> windows = window.findChild<QMdiArea*>()->subWindowList();
    std::vector<PaintCounter> counters(std::size_t(windows.size()));
    for (qsizetype index = 0; index < windows.size(); ++index) {
        windows[index]->widget()->installEventFilter(&counters[std::size_t(index)]);
        answer(windows[index]->widget());
    }
    runLoop(300);
    QList<double> times;
    qsizetype shown = 0;
    for (int run = 0; run < runs + Children; ++run) {
        const qsizetype next = (shown + 1) % windows.size();
        auto* forward = windows[shown]->widget()->findChild<QPushButton*>(u"forward"_s);
        PaintCounter& painted = counters[std::size_t(next)];
        const int before = painted.paints;
        QElapsedTimer timer;
        timer.start();
        forward->click();
        while (painted.paints == before && timer.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        runLoop(50);
        if (run >= Children)
            times.append(elapsed);
        shown = next;
    }
    printList("step_ms", times);
    return 0;
}

// Nineteen lines of text and two rules at their places in millimetres, at one and a half times,
// in the three faces a result sheet uses: a bold sans-serif heading, sans-serif for the
// respondent's lines, a serif for the answers. Each face goes into the PDF whole, and embedding
// one is most of the cost of a print, so the pages compared carry as many.
void drawPage(QPainter& painter, int resolution)
{
    // Places in millimetres at one and a half times, in the device's units; the fonts in points
    // at one and a half times, which the device resolves at its own resolution.
    const double dotsPerMm = resolution / 25.4 * 1.5;
    const auto at = [dotsPerMm](double x, double y) {
        return QPointF(x, y) * dotsPerMm;
    };
    for (int line = 0; line < 19; ++line) {
        QFont font(line < 4 ? u"Arial"_s : u"Times New Roman"_s);
        font.setPointSizeF((line == 0 ? 12 : line < 4 ? 9 : 9.75) * 1.5);
        font.setBold(line == 0 || line == 3);
        painter.setFont(font);
        painter.drawText(
            at(10, 20 + line * 9),
            u"Строка %1 листа с ответами: учитель должен быть добрым и знающим"_s.arg(line));
    }
    painter.drawLine(at(10, 15), at(130, 15));
    painter.drawLine(at(10, 195), at(130, 195));
}

void printPage(QPrinter& printer)
{
    QPainter painter(&printer);
    drawPage(painter, printer.resolution());
}

// Times the runs of one print, the first left out as the one that loads what prints need;
// 1 as soon as one fails, as the program's exit status.
template <typename Print> int timedPrints(int runs, Print print)
{
    QList<double> times;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!print())
            return 1;
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
        if (run > 0)
            times.append(elapsed);
        else
            printList("first_print_ms", {elapsed});
    }
    printList("print_ms", times);
    return 0;
}

// From the command to Qt's print dialog painted, the first time (Qt's print support loads
// then) and the times after.
int setupRuns(QMainWindow& window, int runs)
{
    return measure::timedSetups(runs, [&window] {
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer, &window);
        dialog.exec();
    });
}

int printRuns(QPrinter& printer, int runs)
{
    return timedPrints(runs, [&printer] {
        printPage(printer);
        return true;
    });
}

// The page written whole into a PDF file or not at all: the file appears once it is complete,
// and an earlier one stays as it was if the writing fails.
int printPdfRuns(const QString& fileName, int runs)
{
    return timedPrints(runs, [&fileName] {
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        {
            QPdfWriter writer(&file);
            writer.setResolution(1200);
            writer.setPageSize(QPageSize(QPageSize::A4));
            QPainter painter(&writer);
            drawPage(painter, writer.resolution());
        }
        return file.commit();
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString mode = arguments.value(0);

    QMainWindow window;
    createWindow(window);
    window.showMaximized();
    if (mode.isEmpty())
        return QApplication::exec();

    runLoop(300);
    if (mode == u"idle") {
        // One round with the focus in the calendar and one with the caret blinking in the line
        // edit, for pages without and with a text box.
        const int seconds = arguments.value(1).toInt();
        QWidget* shown = window.findChild<QMdiArea*>()->subWindowList().constFirst()->widget();
        for (QWidget* focus : {static_cast<QWidget*>(shown->findChild<QCalendarWidget*>()),
                               static_cast<QWidget*>(shown->findChild<QLineEdit*>())}) {
            focus->setFocus();
            runLoop(1000);
            const measure::Idle idle = measure::idleFor(seconds * 1000);
            const bool caret = qobject_cast<QLineEdit*>(focus) != nullptr;
            printList(caret ? "idle_caret_cpu_ms_per_s" : "idle_cpu_ms_per_s",
                      {idle.cpuMsPerSecond});
            printList(caret ? "idle_caret_wakeups_per_s" : "idle_wakeups_per_s",
                      {idle.wakeUpsPerSecond});
        }
        return 0;
    }
    if (mode == u"step")
        return stepRuns(window, arguments.value(1).toInt());
    if (mode == u"setup")
        return setupRuns(window, arguments.value(1).toInt());
    if (mode == u"print-pdf")
        return printPdfRuns(arguments.value(1), arguments.value(2).toInt());
    if (mode == u"print-queue") {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(arguments.value(1));
        return printRuns(*printer, arguments.value(2).toInt());
    }
    std::fprintf(stderr, "usage: likozor_bare [idle SECONDS | print-pdf FILE RUNS | "
                         "print-queue QUEUE RUNS | setup RUNS | step RUNS]\n");
    return 2;
}
