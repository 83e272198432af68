// The in-process half of the benchmark, on the real main window under the real platform:
// composing the sheet on activation (with its layout and painting), printing a filled-in sheet
// to a PDF file and through a print queue, idle CPU on each page, and memory over many surveys.
// bench/run.py runs it and compares with the bare program.
//
//   likozor_bench compose RUNS | print-pdf FILE RUNS | print-queue QUEUE RUNS | idle SECONDS
//                 | setup RUNS | soak SURVEYS | memory | steps RUNS
//
// Every figure goes to standard output as "name value value ...", one line each.

#include "measure.h"
#include "surveydriver.h"

#include <app/mainfrm.h>
#include <app/startup.h>
#include <forms/forms.h>
#include <forms/modal.h>
#include <print/printing.h>
#include <sheet/printfrm.h>
#include <sheet/sheetlabel.h>
#include <wizard/testfrm.h>
#include <wizard/wizard.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using measure::printList;
using measure::runLoop;

template <class Page> Page& page()
{
    return forms::Forms::get<Page>();
}

// Every question answered, so that every line of the sheet shows.
const surveydriver::Answers answers = surveydriver::Answers::everyLine();

// Answers one page and goes forward; the last page presses "Готово".
bool step(int index)
{
    return surveydriver::leave(wizard::pageNames().value(index), answers);
}

// The whole survey from the respondent page: the sheet is shown.
bool completeSurvey()
{
    if (surveydriver::completeSurvey(answers))
        return true;
    std::fprintf(stderr, "likozor_bench: the survey does not reach the sheet\n");
    return false;
}

void newSurvey(MainFrm& mainFrm)
{
    mainFrm.NewTest_Click();
    surveydriver::settle();
}

int visibleSheetLabels()
{
    int visible = 0;
    for (SheetLabel* label : page<PrintFrm>().Label1)
        visible += label->isVisibleTo(label->parentWidget()) ? 1 : 0;
    return visible;
}

long statusKiB(const char* field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Counts the sheet's paint events, to know when an activation has reached the screen.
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

// Notes the first paint of the form of a given name, whichever widget of that name it is: a
// step may make the form it shows.
class FormPaintWatch final : public QObject
{
public:
    QString form;
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            if (const auto* shown = qobject_cast<forms::Form*>(watched))
                painted = shown->formName() == form;
        }
        return false;
    }
};

// From a key to the named form painted, in milliseconds: the key goes to the control with the
// focus, and the clock stops once the event loop has painted that form and has nothing left.
double timeKeyToPaint(FormPaintWatch& watch, const QString& form, Qt::Key key)
{
    watch.form = form;
    watch.painted = false;
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(QApplication::focusWidget(), key);
    while (!watch.painted && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    // As a person's next key comes: the timers tick and what was posted runs.
    runLoop(150);
    return elapsed;
}

// Answers the shown page and waits until its completion rule has enabled forward.
bool answerShown(const QString& page)
{
    if (!surveydriver::answer(page, answers))
        return false;
    QPushButton* forward = surveydriver::forwardButton(page);
    return QTest::qWaitFor([forward] { return forward->isEnabled(); }, 2000);
}

// What a respondent feels at each step, from the key to the next page painted: Enter forward
// on every page, Escape back from the last page, Enter on "Готово" to the sheet, F3 for a new
// survey from the sheet. The first round warms the fonts and caches.
int steps(int runs)
{
    // The pages' timers tick as in use: forward waits for them, as a person would.
    surveydriver::setPace(surveydriver::Pace::AsUser);
    FormPaintWatch watch;
    qApp->installEventFilter(&watch);
    const QStringList names = wizard::pageNames();
    const QString sheet = QString::fromLatin1(PrintFrm::FormName);
    QList<double> forward, back, finished, fresh;
    for (int run = 0; run <= runs; ++run) {
        QList<double> forwardRun;
        for (qsizetype page = 0; page + 1 < names.size(); ++page) {
            if (!answerShown(names[page]))
                return 1;
            forwardRun.append(timeKeyToPaint(watch, names[page + 1], Qt::Key_Return));
        }
        // Back from the last page, then forward again to a last page made afresh.
        const double backTime = timeKeyToPaint(watch, names[names.size() - 2], Qt::Key_Escape);
        if (!answerShown(names[names.size() - 2]))
            return 1;
        timeKeyToPaint(watch, names.last(), Qt::Key_Return);
        if (!answerShown(names.last()))
            return 1;
        const double finishTime = timeKeyToPaint(watch, sheet, Qt::Key_Return);
        if (!forms::Forms::instance().form(sheet).isShown())
            return 1;
        const double freshTime = timeKeyToPaint(watch, names.first(), Qt::Key_F3);
        if (!watch.painted)
            return 1;
        if (run == 0)
            continue;
        forward += forwardRun;
        back.append(backTime);
        finished.append(finishTime);
        fresh.append(freshTime);
    }
    qApp->removeEventFilter(&watch);
    printList("step_forward_ms", forward);
    printList("step_back_ms", back);
    printList("step_sheet_ms", finished);
    printList("step_new_survey_ms", fresh);
    return 0;
}

// The sheet is shown: activating it again, from the respondent page, composes its text, lays
// it out and paints it.
int compose(int runs)
{
    PrintFrm& sheet = page<PrintFrm>();
    PaintCounter counter;
    sheet.installEventFilter(&counter);
    QList<double> times;
    for (int run = 0; run <= runs; ++run) {
        page<TestFrm>().showForm();
        surveydriver::settle();
        const int before = counter.paints;
        QElapsedTimer timer;
        timer.start();
        sheet.showForm();
        while (counter.paints == before && timer.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        surveydriver::settle();
        if (run > 0) // the first run warms fonts and caches
            times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    printList("compose_ms", times);
    return 0;
}

int printRuns(MainFrm& mainFrm, int runs)
{
    bool warned = false;
    QList<double> times;
    forms::Modal::setNextAnswer([&](QDialog&) {
        warned = true;
        return 0;
    });
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        mainFrm.PrintResult_Click();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        surveydriver::settle();
        if (warned) {
            std::fprintf(stderr, "likozor_bench: the printer is not ready\n");
            return 1;
        }
        if (run > 0)
            times.append(elapsed);
        else
            printList("first_print_ms", {elapsed});
    }
    printList("print_ms", times);
    return 0;
}

// From the printer-setup command to its dialog painted, the first time (the print service's
// module loads then) and the times after.
int setupRuns(MainFrm& mainFrm, int runs)
{
    return measure::timedSetups(runs, [&mainFrm] { mainFrm.PrintSetup_Click(); });
}

// The page's first text box, which shows a blinking caret while it has the focus.
QWidget* textBoxOf(const forms::Form& form)
{
    for (QWidget* child : form.findChildren<QWidget*>()) {
        if (child->isVisibleTo(&form) &&
            (child->inherits("QLineEdit") || child->inherits("QPlainTextEdit")))
            return child;
    }
    return nullptr;
}

// The first control in the page's tab order that takes the focus and shows no caret.
QWidget* caretlessFocus(forms::Form& form)
{
    for (QWidget* widget = form.nextInFocusChain(); widget && widget != &form;
         widget = widget->nextInFocusChain()) {
        if (widget->isVisibleTo(&form) && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus) && !widget->inherits("QLineEdit") &&
            !widget->inherits("QPlainTextEdit") && form.isAncestorOf(widget))
            return widget;
    }
    return nullptr;
}

// One round of idling on each page and on the sheet, after a settling second: CPU time in
// milliseconds per second and wake-ups per second, with no caret on the screen and, on a page
// with a text box, again with the focus in it. bench/run.py runs rounds of this and of the bare
// program in turn and takes the median.
int idle(int seconds)
{
    QStringList names = wizard::pageNames();
    names.append(QString::fromLatin1(PrintFrm::FormName));
    QList<double> cpu, woken, caretCpu, caretWoken;
    for (qsizetype pageIndex = 0; pageIndex < names.size(); ++pageIndex) {
        if (pageIndex > 0 && !step(int(pageIndex - 1)))
            return 1;
        forms::Form& form = forms::Forms::instance().form(names[pageIndex]);
        if (QWidget* plain = caretlessFocus(form))
            plain->setFocus();
        runLoop(1000);
        const measure::Idle still = measure::idleFor(seconds * 1000);
        cpu.append(still.cpuMsPerSecond);
        woken.append(still.wakeUpsPerSecond);
        measure::Idle blinking{-1, -1};
        if (QWidget* box = textBoxOf(form)) {
            box->setFocus();
            runLoop(1000);
            blinking = measure::idleFor(seconds * 1000);
        }
        caretCpu.append(blinking.cpuMsPerSecond);
        caretWoken.append(blinking.wakeUpsPerSecond);
    }
    std::printf("idle_pages %s\n", qPrintable(names.join(u' ')));
    printList("idle_cpu_ms_per_s", cpu);
    printList("idle_wakeups_per_s", woken);
    printList("idle_caret_cpu_ms_per_s", caretCpu);
    printList("idle_caret_wakeups_per_s", caretWoken);
    return 0;
}

double heapKiB()
{
    return double(mallinfo2().uordblks) / 1024.0;
}

// What start-up holds, step by step: heap in use and resident memory after the application
// object, after the start-up module, and as each page and the sheet is made at the main
// window's first resize (each maker wrapped to measure before and after), then the main window
// itself once painted. A font or picture is counted with the first form that needs it.
int memory()
{
    QList<QByteArray> names;
    QList<double> heap, resident;
    const auto note = [&](const QByteArray& name, double heapBefore, double residentBefore) {
        names.append(name);
        heap.append(heapKiB() - heapBefore);
        resident.append(double(statusKiB("VmRSS:")) - residentBefore);
    };
    app::startUp();
    forms::Forms& runtime = forms::Forms::instance();
    for (const wizard::Page& row : wizard::pages()) {
        runtime.registerForm(QString(row.name), [&note, &row] {
            const double heapBefore = heapKiB();
            const double residentBefore = double(statusKiB("VmRSS:"));
            forms::Form* form = wizard::createPage(row);
            note(QByteArray(row.name.data(), row.name.size()), heapBefore, residentBefore);
            return form;
        });
    }
    runtime.registerForm(QString::fromLatin1(PrintFrm::FormName), [&note] {
        const double heapBefore = heapKiB();
        const double residentBefore = double(statusKiB("VmRSS:"));
        forms::Form* form = app::createSheet();
        note(PrintFrm::FormName, heapBefore, residentBefore);
        return form;
    });
    const double heapBefore = heapKiB();
    const double residentBefore = double(statusKiB("VmRSS:"));
    const std::unique_ptr<MainFrm> opened = app::openMainWindow();
    if (!QTest::qWaitForWindowExposed(opened.get(), 10000))
        return 1;
    runLoop(300);
    double formsHeap = 0, formsResident = 0;
    for (qsizetype index = 0; index < heap.size(); ++index) {
        formsHeap += heap[index];
        formsResident += resident[index];
    }
    names.append("MainFrm");
    heap.append(heapKiB() - heapBefore - formsHeap);
    resident.append(double(statusKiB("VmRSS:")) - residentBefore - formsResident);
    std::printf("memory_steps %s\n", names.join(' ').constData());
    printList("memory_heap_kib", heap);
    printList("memory_rss_kib", resident);
    printList("memory_total_kib",
              {heapKiB(), double(statusKiB("VmRSS:")), double(statusKiB("VmHWM:"))});
    opened->close();
    return 0;
}

// Heap in use and resident memory every 50 surveys; each survey is complete, printed nowhere,
// then a new survey starts, with posted events run between the steps.
int soak(MainFrm& mainFrm, int surveys)
{
    QList<double> heap;
    QList<double> resident;
    QList<double> widgets;
    for (int survey = 0; survey <= surveys; ++survey) {
        if (survey % 50 == 0) {
            malloc_trim(0);
            heap.append(double(mallinfo2().uordblks) / 1024.0);
            resident.append(double(statusKiB("VmRSS:")));
            widgets.append(double(QApplication::allWidgets().size()));
        }
        if (survey == surveys)
            break;
        if (!completeSurvey())
            return 1;
        newSurvey(mainFrm);
    }
    printList("soak_heap_kib", heap);
    printList("soak_rss_kib", resident);
    printList("soak_widgets", widgets);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    app::prepareApplication(application);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString mode = arguments.value(0);
    auto number = [&](int index) {
        return arguments.value(index).toInt();
    };

    // The page's completion timer fires at once instead of within 100 ms: a thousand surveys
    // take seconds, and every handler runs as it would.
    surveydriver::setPace(surveydriver::Pace::Immediate);
    if (mode == u"memory") {
        const int status = memory();
        forms::Forms::instance().reset();
        return status;
    }
    app::startUp();
    const std::unique_ptr<MainFrm> opened = app::openMainWindow();
    MainFrm& mainFrm = *opened;
    if (!QTest::qWaitForWindowExposed(&mainFrm, 10000))
        return 1;
    runLoop(300);

    int status = 2;
    if (mode == u"idle") {
        status = idle(number(1));
    } else if (mode == u"steps") {
        status = steps(number(1));
    } else if (mode == u"soak") {
        status = soak(mainFrm, number(1));
    } else if (mode == u"setup") {
        status = setupRuns(mainFrm, number(1));
    } else if (completeSurvey()) {
        if (visibleSheetLabels() != int(page<PrintFrm>().Label1.size())) {
            std::fprintf(stderr, "likozor_bench: %d of the sheet's labels show, not all\n",
                         visibleSheetLabels());
            status = 1;
        } else if (mode == u"compose") {
            status = compose(number(1));
        } else if (mode == u"print-pdf") {
            print::PrintSettings settings;
            settings.target = print::PrintSettings::Target::File;
            settings.fileName = arguments.value(1);
            mainFrm.printing().setSettings(settings);
            status = printRuns(mainFrm, number(2));
        } else if (mode == u"print-queue") {
            print::PrintSettings settings;
            settings.target = print::PrintSettings::Target::Queue;
            settings.queue = arguments.value(1);
            mainFrm.printing().setSettings(settings);
            status = printRuns(mainFrm, number(2));
        }
    } else {
        status = 1;
    }
    if (status == 2)
        std::fprintf(stderr, "usage: likozor_bench compose RUNS | print-pdf FILE RUNS | "
                             "print-queue QUEUE RUNS | setup RUNS | idle SECONDS | "
                             "soak SURVEYS | steps RUNS\n");
    forms::Forms::instance().reset();
    return status;
}
