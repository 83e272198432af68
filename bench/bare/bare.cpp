// The baseline the program is measured against: a bare Qt Widgets MDI program with a
// maximised main window, a menu, a toolbar, a status bar and one child window holding a
// calendar, a line edit and eight 100 ms timers that poll the line edit, as the survey's pages
// poll their inputs.
//
//   likozor_bare                         runs until closed
//   likozor_bare idle SECONDS            CPU time (ms per s) and wake-ups per second idling
//   likozor_bare print-pdf FILE RUNS     prints a page of 19 lines and 2 rules to a PDF file
//   likozor_bare print-queue QUEUE RUNS  the same page through a print queue

#include "measure.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using measure::printList;
using measure::runLoop;

QWidget* createChild()
{
    auto* child = new QWidget;
    auto* layout = new QVBoxLayout(child);
    layout->addWidget(new QCalendarWidget);
    auto* edit = new QLineEdit;
    layout->addWidget(edit);
    auto* forward = new QPushButton(u"Далее >"_s);
    forward->setEnabled(false);
    layout->addWidget(forward);
    for (int index = 0; index < 8; ++index) {
        auto* timer = new QTimer(child);
        timer->setInterval(100);
        QObject::connect(timer, &QTimer::timeout, forward, [edit, forward] {
            forward->setEnabled(!edit->text().trimmed().isEmpty());
        });
        timer->start();
    }
    return child;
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
    QMdiSubWindow* sub = area->addSubWindow(createChild());
    sub->setWindowTitle(u"Окно"_s);
    sub->resize(480, 400);
    sub->show();
}

// Nineteen lines of text and two rules at their places in millimetres, at one and a half times,
// in the three faces a result sheet uses: a bold sans-serif heading, sans-serif for the
// respondent's lines, a serif for the answers. Each face goes into the PDF whole, and embedding
// one is most of the cost of a print, so the pages compared carry as many.
void printPage(QPrinter& printer)
{
    QPainter painter(&printer);
    const double dotsPerMm = printer.resolution() / 25.4 * 1.5;
    painter.scale(dotsPerMm, dotsPerMm);
    for (int line = 0; line < 19; ++line) {
        QFont font(line < 4 ? u"Arial"_s : u"Times New Roman"_s);
        font.setPointSizeF((line == 0 ? 12 : line < 4 ? 9 : 9.75) * 1.5);
        font.setBold(line == 0 || line == 3);
        painter.setFont(font);
        painter.drawText(
            QPointF(10, 20 + line * 9),
            u"Строка %1 листа с ответами: учитель должен быть добрым и знающим"_s.arg(line));
    }
    painter.drawLine(QPointF(10, 15), QPointF(130, 15));
    painter.drawLine(QPointF(10, 195), QPointF(130, 195));
}

int printRuns(QPrinter& printer, int runs)
{
    QList<double> times;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        printPage(printer);
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
        if (run > 0)
            times.append(elapsed);
    }
    printList("print_ms", times);
    return 0;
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
        for (QWidget* focus : {static_cast<QWidget*>(window.findChild<QCalendarWidget*>()),
                               static_cast<QWidget*>(window.findChild<QLineEdit*>())}) {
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
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (mode == u"print-pdf") {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(arguments.value(1));
        return printRuns(*printer, arguments.value(2).toInt());
    }
    if (mode == u"print-queue") {
        printer->setPrinterName(arguments.value(1));
        return printRuns(*printer, arguments.value(2).toInt());
    }
    std::fprintf(stderr, "usage: likozor_bare [idle SECONDS | print-pdf FILE RUNS | "
                         "print-queue QUEUE RUNS]\n");
    return 2;
}
