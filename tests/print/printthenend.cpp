// The print command in a program of its own that ends as the program does: started by the
// print tests, it prints the template sheet to the default queue as soon as its event loop
// runs, and is ended by a signal on the way (app::endOnSignals). It says on standard output
// "printed" or "not printed", and "warned" if the printer warning came up.

#include "templatesheet.h"

#include <app/startup.h>
#include <forms/modal.h>
#include <print/conversation.h>
#include <print/printing.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    app::endOnSignals();
    forms::Modal::setNextAnswer([](QDialog&) {
        std::printf("warned\n");
        return int(QDialog::Accepted);
    });
    print::Printing printing;
    sheet::SheetValue sheet = templatesheet::composed();
    QTimer::singleShot(0, [&] {
        const bool printed = printing.printResult(sheet, templatesheet::takeCaptions(sheet));
        std::printf(printed ? "printed\n" : "not printed\n");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    const int status = QApplication::exec();
    print::Conversation::waitForAll(print::SilenceMs + print::Conversation::MarginMs);
    return status;
}
