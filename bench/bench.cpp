// Measures the costs a respondent can feel: composing the sheet's text, activating the sheet
// (which composes and lays out its labels), and printing the sheet to a PDF file. Prints one
// line per measurement and the process's peak memory.

#include <app/mainfrm.h>
#include <app/startup.h>
#include <core/mainmdl.h>
#include <forms/forms.h>
#include <print/printfrmsheet.h>
#include <print/printing.h>
#include <sheet/printfrm.h>
#include <sheet/text/composition.h>
#include <wizard/wizard.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

template <class Work> void measure(const char* what, int runs, Work work)
{
    work(); // warm caches and fonts
    QElapsedTimer timer;
    timer.start();
    for (int run = 0; run < runs; ++run)
        work();
    const double perRun = double(timer.nsecsElapsed()) / runs;
    std::printf("%-34s %8d runs %12.1f us/run\n", what, runs, perRun / 1000.0);
}

long peakResidentKiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    app::prepareApplication(application);
    fillMonthNames();
    app::registerForms();

    namespace text = sheet::text;
    const QDate today = QDate::currentDate();
    const QStringList months = monthNameList();
    measure("text rules of one sheet", 20000, [&] {
        text::dateLine(today, months);
        text::respondentLine(u"Петрова"_s, u"Анна"_s, u"Сергеевна"_s,
                             text::ageInYears(today, 1980, 4, 11));
        text::qualities({true, true, true, true});
        text::imageLines(4, u"средства массовой информации"_s);
        text::description({false, u"30 - 40 лет"_s, 1, 5, 2});
    });

    MainFrm mainFrm;
    mainFrm.Form_Load();
    mainFrm.show();
    forms::Forms& runtime = forms::Forms::instance();
    auto& sheet = static_cast<PrintFrm&>(runtime.form(u"PrintFrm"_s));
    measure("sheet activation (compose, layout)", 2000, [&] {
        runtime.form(u"TestFrm"_s).showForm();
        sheet.showForm();
    });

    QTemporaryDir folder;
    print::Printing printing(&mainFrm);
    printing.printer().setOutputFormat(QPrinter::PdfFormat);
    printing.printer().setOutputFileName(folder.filePath(u"sheet.pdf"_s));
    print::PrintFrmSheet printable(sheet);
    measure("print the sheet to a PDF file", 50, [&] { printing.printResult(printable); });

    std::printf("%-34s %8ld KiB\n", "peak resident memory", peakResidentKiB());
    runtime.reset();
    return 0;
}
