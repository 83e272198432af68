#include "startup.h"

#include "iconcachestyle.h"
#include "mainfrm.h"

#include <core/mainmdl.h>
#include <forms/forms.h>
#include <sheet/printfrm.h>
#include <wizard/wizard.h>

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace app {

void prepareApplication(QApplication& application)
{
    application.setApplicationName(u"likozor"_s);
    application.setDesktopFileName(u"likozor"_s);

    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);

    // The style Qt chose (the desktop's, -style or QT_STYLE_OVERRIDE), with its icons made once.
    QApplication::setStyle(
        new IconCacheStyle(QStyleFactory::create(QApplication::style()->name())));

    // Metric-compatible faces for the fonts the pages are designed in; left to itself
    // fontconfig would take a much wider face for MS Sans Serif.
    QFont::insertSubstitutions(u"MS Sans Serif"_s, {u"Liberation Sans"_s, u"Arial"_s});
    QFont::insertSubstitutions(u"Arial"_s, {u"Liberation Sans"_s});
    QFont::insertSubstitutions(u"Times New Roman"_s, {u"Liberation Serif"_s});
    QApplication::setFont(QFont(u"MS Sans Serif"_s, 8));
}

void registerForms()
{
    wizard::registerPages();
    forms::Forms::instance().registerForm(QString::fromLatin1(PrintFrm::FormName),
                                          [] { return new PrintFrm; });
}

void startUp()
{
    fillMonthNames();
    registerForms();
}

std::unique_ptr<MainFrm> openMainWindow(FirstShow firstShow)
{
    auto mainFrm = std::make_unique<MainFrm>();
    mainFrm->Form_Load();
    if (firstShow == FirstShow::Maximised)
        mainFrm->showMaximisedAtStart();
    else
        mainFrm->show();
    return mainFrm;
}

} // namespace app

int Main()
{
    app::startUp();
    const std::unique_ptr<MainFrm> mainFrm = app::openMainWindow();
    return QApplication::exec();
}
