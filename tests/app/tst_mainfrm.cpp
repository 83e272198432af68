/*
 * Drives the main window as a user would, through its actions, toolbar, menu bar and client area,
 * and checks geometry, captions, command availability and the end of the program. init() opens the
 * window before a test or data row and cleanup() closes it, so a test may resize it or end the
 * program without undoing that. Forms are reached by name through the one forms::Forms instance,
 * and surveydriver walks the wizard to reach later states. A handler for a modal box must be set
 * with setNextAnswer before the action that opens the box, because the box is examined inside that
 * handler.
 */
#include "atdpi.h"
#include "mainwindow.h"
#include "surveydriver.h"
#include "trywait.h"

#include <app/aboutfrm.h>
#include <app/mainfrm.h>
#include <app/startup.h>
#include <core/mainmdl.h>
#include <forms/controls.h>
#include <forms/forms.h>
#include <forms/modal.h>
#include <wizard/wizard.h>

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The space a form leaves in the client area left of it and right of it, then above and below
// it, in twips: a centred form leaves the same on either side.
QList<double> margins(const MainFrm& mainFrm, const forms::Form& form)
{
    // The order is left, right, top, bottom, so callers compare [0] with [1] and [2] with [3].
    // With 7200 twips of client width, a form 3000 wide at 2100 leaves 7200 - 2100 - 3000 = 2100
    // on its right. A form larger than the client area gives negative values.
    return {form.twipsLeft(), mainFrm.scaleWidth() - form.twipsLeft() - form.twipsWidth(),
            form.twipsTop(), mainFrm.scaleHeight() - form.twipsTop() - form.twipsHeight()};
}

} // namespace

class TestMainFrm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void monthNames();
    void russianDialogsAndDesignFonts();
    void keepsTheChosenStyleWithItsIconsMadeOnce();
    void restoredWindowHasItsClientSize();
    void sheetLoadsCentredInTheMaximisedWindow();
    void toolbarAndMenuAsDesigned();
    void startsWithCentredRespondentPageAndAllFormsLoaded();
    void centerChild_data();
    void centerChild();
    void resizeCentresShownPageAndMovesSheetSideways();
    void scrolledClientAreaShowsNextPageInPlace();
    void toolbarSeparatorsAndOtherIndicesDoNothing();
    void availabilityThroughASurvey();
    void closingRespondentPageMakesNewSurveyAvailable();
    void disabledRoutesRaiseNothing();
    void aboutBoxCloses_data();
    void aboutBoxCloses();
    void aboutBoxIgnoresEnterAndEscape();
    void exitAndCloseEndAtOnce_data();
    void exitAndCloseEndAtOnce();

private:
    // Takes the expected state of the two commands that come and go. Print setup, About and Exit
    // are required to be enabled whatever the arguments are.
    bool enabledCommands(bool newSurvey, bool print) const;
    forms::Form& form(const QString& name) { return forms::Forms::instance().form(name); }
    // One fixture serves the whole class: it is reopened for each test, so a pointer to a form or
    // action must not be kept from one test to the next.
    fixture::MainWindow m_main;
};

void TestMainFrm::initTestCase()
{
    fixture::prepare();
}

void TestMainFrm::init()
{
    // A failure here makes Qt Test skip the test function, so no test runs against a window that
    // did not open.
    QVERIFY(m_main.open());
}

void TestMainFrm::cleanup()
{
    m_main.close();
}

bool TestMainFrm::enabledCommands(bool newSurvey, bool print) const
{
    // Comparing with == means that false demands a disabled command rather than ignoring it.
    // Action and button are both asked, so a button that lost its tie to the action is noticed.
    // Exit is asked only as an action, since it has no place on the toolbar.
    return m_main->toolbar()->widgetForAction(m_main->NewTest)->isEnabled() == newSurvey &&
           m_main->NewTest->isEnabled() == newSurvey &&
           m_main->toolbar()->widgetForAction(m_main->PrintResult)->isEnabled() == print &&
           m_main->PrintResult->isEnabled() == print && m_main->PrintSetup->isEnabled() &&
           m_main->toolbar()->widgetForAction(m_main->PrintSetup)->isEnabled() &&
           m_main->toolbar()->widgetForAction(m_main->AboutProgram)->isEnabled() &&
           m_main->AboutProgram->isEnabled() && m_main->ExitProgram->isEnabled();
}

void TestMainFrm::monthNames()
{
    // Entry 0 is an empty filler, so a month number from 1 to 12 is the index itself: 5 gives
    // "мая" with no subtraction.
    QCOMPARE(MonthNames.size(), 13u);
    QVERIFY(MonthNames[0].isEmpty());
    QCOMPARE(MonthNames[1], u"января"_s);
    QCOMPARE(MonthNames[5], u"мая"_s);
    QCOMPARE(MonthNames[12], u"декабря"_s);
    // The whole table, in the genitive, from January at index 1.
    const QStringList genitive{u"января"_s,   u"февраля"_s, u"марта"_s,  u"апреля"_s,
                               u"мая"_s,      u"июня"_s,    u"июля"_s,   u"августа"_s,
                               u"сентября"_s, u"октября"_s, u"ноября"_s, u"декабря"_s};
    // Starting at begin() + 1 leaves out the empty entry 0, so twelve names are compared with
    // twelve.
    QCOMPARE(QStringList(MonthNames.begin() + 1, MonthNames.end()), genitive);
}

void TestMainFrm::russianDialogsAndDesignFonts()
{
    QCOMPARE(QLocale().language(), QLocale::Russian);
    // translate() returns the source text when no translation is loaded, so "Cancel" coming back
    // would mean that Qt's own Russian catalogue is not in use.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Отмена"_s);
    // Metric-compatible faces, not fontconfig's much wider fallback.
    QCOMPARE(QFontInfo(forms::defaultFont()).family(), u"Liberation Sans"_s);
    // QFontInfo tells which family was really matched, where QFont::family() would only repeat the
    // name asked for.
    QCOMPARE(QFontInfo(forms::designFont(u"Arial"_s, 9)).family(), u"Liberation Sans"_s);
    QCOMPARE(QFontInfo(forms::designFont(u"Times New Roman"_s, 9.75)).family(),
             u"Liberation Serif"_s);
}

void TestMainFrm::keepsTheChosenStyleWithItsIconsMadeOnce()
{
    // Start-up leaves a proxy around the real style, so the style's own name has to be read from
    // baseStyle().
    const auto* started = qobject_cast<QProxyStyle*>(QApplication::style());
    QVERIFY(started);
    const QString startedName = started->baseStyle()->name();
    // Runs on an early return from a failed check too, so later tests get the first style back.
    // The name is kept as a string because setStyle() deletes the style it replaces, and `started`
    // with it. prepareApplication() then puts the proxy round the restored style again.
    const auto restore = qScopeGuard([&] {
        QApplication::setStyle(startedName);
        app::prepareApplication(*qApp);
    });

    // A style chosen before start-up (by the desktop, -style or QT_STYLE_OVERRIDE) stays.
    const QString chosen = startedName == u"windows"_s ? u"fusion"_s : u"windows"_s;
    // The chosen style differs from the one in use: fusion when the run began with windows,
    // otherwise windows. Were they the same, a start-up that ignored the choice would pass
    // unnoticed.
    QApplication::setStyle(chosen);
    app::prepareApplication(*qApp);
    const auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    QVERIFY(style);
    QCOMPARE(style->baseStyle()->name(), chosen);
    // Its standard icons are made once, not at every calendar and child window.
    const QIcon arrow = style->standardIcon(QStyle::SP_ArrowLeft);
    QVERIFY(!arrow.isNull());
    // A cache key belongs to an icon's shared data, so equal keys mean that the second call
    // returned the same icon and did not build another.
    QCOMPARE(style->standardIcon(QStyle::SP_ArrowLeft).cacheKey(), arrow.cacheKey());
}

void TestMainFrm::sheetLoadsCentredInTheMaximisedWindow()
{
    forms::Form& sheet = form(u"PrintFrm"_s);
    QVERIFY(m_main->isMaximized());
    // Only the sideways margins are compared; the sheet's vertical place is left open here.
    const QList<double> around = margins(*m_main, sheet);
    QCOMPARE(around[0], around[1]);
    // Equal margins alone would also hold for a sheet wider than the window, with both of them
    // negative. A left edge above zero rules that out.
    QVERIFY(sheet.twipsLeft() > 0);
}

void TestMainFrm::restoredWindowHasItsClientSize()
{
    m_main->showNormal();
    // The window system may apply the new state later, so the size is read only after the window
    // has stopped being maximised.
    TRY_VERIFY(!m_main->isMaximized());
    // The two sizes stand in the ratio 4 to 5, as 96 dpi does to 120: 482 × 1.25 = 602.5 and 290 ×
    // 1.25 = 362.5, rounded up to 603 and 363.
    TRY_COMPARE(m_main->clientArea()->size(), atDpi(QSize(482, 290), QSize(603, 363)));
    // Centred on the screen by its frame, to within the rounding of the frame to pixels.
    const QPoint offCentre =
        m_main->frameGeometry().center() - m_main->screen()->availableGeometry().center();
    QVERIFY2(qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= 1,
             qPrintable(u"%1, %2 px off centre"_s.arg(offCentre.x()).arg(offCentre.y())));
}

void TestMainFrm::toolbarAndMenuAsDesigned()
{
    QCOMPARE(m_main->windowTitle(), u"Ликозор"_s);
    QVERIFY(m_main->isMaximized());
    QCOMPARE(m_main->statusPanel()->text(), u" Готово"_s);

    const QStringList captions{u"Новый опрос"_s,  {}, u"Настройка..."_s,
                               u"Печатать    "_s, {}, u"Справка      "_s};
    const QStringList tooltips{u" Начать новый опрос "_s, {}, u" Настройка принтера "_s,
                               u" Печатать страницу "_s,  {}, u" О программе "_s};
    QSize buttonSize;
    const QList<QAction*> places = m_main->toolbar()->actions();
    QCOMPARE(places.size(), 6);
    // Places count from 1, as the design does, while the lists count from 0; hence index - 1
    // throughout. The empty entries in captions and tooltips keep the lists in step with the
    // separators at 2 and 5.
    for (int index = 1; index <= 6; ++index) {
        QAction* button = places[index - 1];
        QVERIFY(button);
        QCOMPARE(button->isSeparator(), index == 2 || index == 5);
        if (button->isSeparator()) {
            QVERIFY(button->icon().isNull());
            continue;
        }
        QCOMPARE(button->iconText(), captions[index - 1]);
        QCOMPARE(button->toolTip(), tooltips[index - 1]);
        auto* widget = qobject_cast<QToolButton*>(m_main->toolbar()->widgetForAction(button));
        QCOMPARE(widget->text(), captions[index - 1]);
        QCOMPARE(widget->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        // A default QSize is invalid, so the first button only records its size and each later
        // button is compared with the one before it.
        if (buttonSize.isValid())
            QCOMPARE(widget->size(), buttonSize);
        buttonSize = widget->size();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        // The padding spaces in captions and tooltips are there for the picture only: "Печатать
        // " has to reach a screen reader as "Печатать".
        QCOMPARE(accessible->text(QAccessible::Name), captions[index - 1].trimmed());
        QCOMPARE(accessible->text(QAccessible::Description), tooltips[index - 1].trimmed());
    }
    QCOMPARE(m_main->toolbar()->height(), atDpi(32, 40));
    QCOMPARE(QAccessible::queryAccessibleInterface(m_main->toolbar())->text(QAccessible::Name),
             u"Панель инструментов"_s);

    const QList<QAction*> menus = m_main->menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), u"&Опрос"_s);
    QCOMPARE(menus[1]->text(), u"&Справка"_s);
    QStringList items;
    for (QAction* item : menus[0]->menu()->actions())
        items << (item->isSeparator() ? u"-"_s : item->text());
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between the macro's arguments.
    QCOMPARE(items, (QStringList{u"&Новый"_s, u"-"_s, u"Наст&ройка принтера"_s, u"&Печатать..."_s,
                                 u"-"_s, u"&Выход"_s}));
    QCOMPARE(m_main->AboutProgram->text(), u"&О программе..."_s);
    QCOMPARE(m_main->NewTest->shortcut(), QKeySequence(Qt::Key_F3));
    QCOMPARE(m_main->PrintResult->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // Each command is one action, its menu item's and its toolbar button's, and the menu shows
    // no pictures.
    QCOMPARE(m_main->toolbar()->actions().at(0), m_main->NewTest);
    // Place 1 of the lists above is at(0) here, so at(1) and at(4) are the separators and are
    // passed over.
    QCOMPARE(m_main->toolbar()->actions().at(2), m_main->PrintSetup);
    QCOMPARE(m_main->toolbar()->actions().at(3), m_main->PrintResult);
    QCOMPARE(m_main->toolbar()->actions().at(5), m_main->AboutProgram);
    for (QAction* item : menus[0]->menu()->actions() + menus[1]->menu()->actions())
        QVERIFY(item->icon().isNull() || !item->isIconVisibleInMenu());
    // The shortcuts belong to the menu items alone: no other action of the window holds them.
    for (QAction* action : m_main->findChildren<QAction*>()) {
        // Comparing two truth values checks both directions: the owner must hold the key and every
        // other action must lack it. Two enabled actions sharing a shortcut would make it
        // ambiguous, and Qt would then trigger neither.
        const QList<QKeySequence> keys = action->shortcuts();
        QCOMPARE(keys.contains(QKeySequence(Qt::Key_F3)), action == m_main->NewTest);
        QCOMPARE(keys.contains(QKeySequence(Qt::CTRL | Qt::Key_P)), action == m_main->PrintResult);
    }

    // The bars offer no menu of their own, which would name the toolbar "Toolbar1".
    for (QWidget* bar :
         {static_cast<QWidget*>(m_main->menuBar()), static_cast<QWidget*>(m_main->toolbar())}) {
        // Five pixels in from the right end and halfway down, in the bar's own coordinates; the
        // event needs the same point in screen coordinates as well.
        const QPoint inside(bar->width() - 5, bar->height() / 2);
        QContextMenuEvent click(QContextMenuEvent::Mouse, inside, bar->mapToGlobal(inside));
        // sendEvent() delivers before it returns, so a menu popped up in answer would already be
        // the active popup on the next line.
        QApplication::sendEvent(bar, &click);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }
}

void TestMainFrm::startsWithCentredRespondentPageAndAllFormsLoaded()
{
    forms::Form& page = form(u"TestFrm"_s);
    QVERIFY(page.isShown());
    QCOMPARE(forms::Forms::instance().activeForm(), &page);
    const QList<double> around = margins(*m_main, page);
    QCOMPARE(around[0], around[1]);
    QCOMPARE(around[2], around[3]);
    QVERIFY(enabledCommands(false, false));
    for (const QString& name : wizard::pageNames() + QStringList{u"PrintFrm"_s}) {
        // Loading is checked before form() is called, and the name is given as the message,
        // because a loop would otherwise not tell which form failed.
        QVERIFY2(forms::Forms::instance().isLoaded(name), qPrintable(name));
        // Being loaded and being shown are separate states: the other pages and the sheet exist
        // from the start but stay hidden.
        QCOMPARE(form(name).isShown(), name == u"TestFrm"_s);
    }
}

void TestMainFrm::centerChild_data()
{
    // Expected places follow from (client - child) / 2. In the first row (7200 - 3000) / 2 = 2100
    // and (4800 - 2000) / 2 = 1400.
    QTest::addColumn<double>("childWidth");
    QTest::addColumn<double>("childHeight");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    // In a client area of 7200 × 4800 twips.
    QTest::newRow("an even difference centres on whole twips")
        << 3000.0 << 2000.0 << 2100.0 << 1400.0;
    // (7200 - 3001) / 2 = 2099.5: the place is held as a fraction and must not be rounded to a
    // whole twip or pixel.
    QTest::newRow("an odd difference keeps its half twip") << 3001.0 << 2001.0 << 2099.5 << 1399.5;
    // (7200 - 90001) / 2 = -41400.5 and (4800 - 60000) / 2 = -27600, so the result must not be
    // stopped at zero.
    QTest::newRow("a child larger than the client area goes negative")
        << 90001.0 << 60000.0 << -41400.5 << -27600.0;
}

void TestMainFrm::centerChild()
{
    QFETCH(double, childWidth);
    QFETCH(double, childHeight);
    QFETCH(double, left);
    QFETCH(double, top);
    m_main->showNormal();
    TRY_VERIFY(!m_main->isMaximized());
    // 480 pixels of 15 twips and 600 pixels of 12 twips both make 7200, so the data rows hold at
    // either resolution.
    const QSize client = atDpi(QSize(480, 320), QSize(600, 400));
    // Only the client area's size matters, so the window grows by the difference between the
    // wanted and the present client area. Whatever the bars and edges take up is carried along
    // unchanged.
    m_main->resize(m_main->size() + client - m_main->clientArea()->size());
    TRY_COMPARE(m_main->clientArea()->size(), client);
    QCOMPARE(m_main->scaleWidth(), 7200.0);
    QCOMPARE(m_main->scaleHeight(), 4800.0);

    forms::Form& page = form(u"TestFrm3"_s);
    page.resizeTwips(childWidth, childHeight);
    m_main->CenterChild(page);
    QCOMPARE(page.twipsLeft(), left);
    QCOMPARE(page.twipsTop(), top);
    // Centring may move the form but not resize it, even when it is far larger than the client
    // area.
    QCOMPARE(page.twipsWidth(), childWidth);
    QCOMPARE(page.twipsHeight(), childHeight);
}

void TestMainFrm::resizeCentresShownPageAndMovesSheetSideways()
{
    m_main->showNormal();
    m_main->resize(900, 700);
    forms::Form& page = form(u"TestFrm"_s);
    // The margins are computed inside the check, not stored beforehand, because the forms may be
    // moved only some time after the resize.
    TRY_COMPARE(margins(*m_main, page)[0], margins(*m_main, page)[1]);
    QCOMPARE(margins(*m_main, page)[2], margins(*m_main, page)[3]);
    forms::Form& sheet = form(u"PrintFrm"_s);
    const double hiddenSheetLeft = sheet.twipsLeft();

    m_main->resize(1000, 760);
    TRY_COMPARE(margins(*m_main, page)[0], margins(*m_main, page)[1]);
    // The page has been recentred by now, so the resize has been handled, and the hidden sheet is
    // still where it was.
    QCOMPARE(sheet.twipsLeft(), hiddenSheetLeft);

    QVERIFY(surveydriver::completeSurvey());
    QVERIFY(sheet.isShown());
    const double sheetTop = sheet.twipsTop();
    // The narrowest width the window asks for is used to make the client area narrower than the
    // sheet; the negative left edge below confirms that it is.
    m_main->resize(m_main->minimumSizeHint().width(), 500);
    TRY_COMPARE(margins(*m_main, sheet)[0], margins(*m_main, sheet)[1]);
    QVERIFY(sheet.twipsLeft() < 0);
    // The height changed as well, yet the sheet keeps its top: it follows a resize sideways only.
    QCOMPARE(sheet.twipsTop(), sheetTop);
}

void TestMainFrm::scrolledClientAreaShowsNextPageInPlace()
{
    // Restored, the client area is smaller than a page: the user scrolls to its buttons.
    m_main->showNormal();
    TRY_VERIFY(!m_main->isMaximized());
    QScrollBar* bar = m_main->clientArea()->verticalScrollBar();
    TRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    // The form's parent is its window in the client area, and pos() is measured from the visible
    // corner, so it already includes the scrolling.
    QWidget* respondent = form(u"TestFrm"_s).parentWidget();
    const QPoint shownAt = respondent->pos();
    QVERIFY(surveydriver::fillToLastPage());
    // If the next page were placed without regard to the scrolling, it would jump under the user's
    // eyes. Its twips must match too, so that the design position and the pixels agree.
    QCOMPARE(form(u"TestFrm7"_s).parentWidget()->pos(), shownAt);
    QCOMPARE(form(u"TestFrm7"_s).twipsTop(), form(u"TestFrm"_s).twipsTop());
}

void TestMainFrm::toolbarSeparatorsAndOtherIndicesDoNothing()
{
    forms::Form& page = form(u"TestFrm"_s);
    const QList<QAction*> places = m_main->toolbar()->actions();
    // The separators at places 2 and 5 run nothing when clicked.
    for (int index : {2, 5}) {
        // Qt gives a separator a widget of its own, so it can really be clicked.
        QWidget* separator = m_main->toolbar()->widgetForAction(places[index - 1]);
        QVERIFY(separator);
        QTest::mouseClick(separator, Qt::LeftButton);
        QVERIFY(page.isShown());
        QVERIFY(enabledCommands(false, false));
    }
    // The button at place 6 opens the About box (answered here).
    bool aboutShown = false;
    // Set before the click, because the box is opened and answered while the click is being
    // handled.
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        aboutShown = qobject_cast<AboutFrm*>(&dialog) != nullptr;
        return 0;
    });
    QTest::mouseClick(m_main->toolbar()->widgetForAction(places[5]), Qt::LeftButton);
    QVERIFY(aboutShown);
}

void TestMainFrm::availabilityThroughASurvey()
{
    QVERIFY(surveydriver::fillToLastPage());
    // A filled last page is not enough: both commands become available only once the survey is
    // finished.
    QVERIFY(enabledCommands(false, false));
    QVERIFY(surveydriver::finish());
    QVERIFY(enabledCommands(true, true));

    // The About box over the sheet takes print away while it is open, and gives it back.
    bool printWhileOpen = true;
    // printWhileOpen starts as true, so the test also fails if the box never opens and this
    // handler never runs.
    forms::Modal::setNextAnswer([&](QDialog&) {
        printWhileOpen = m_main->PrintResult->isEnabled() ||
                         m_main->toolbar()->widgetForAction(m_main->PrintResult)->isEnabled();
        return 0;
    });
    m_main->AboutProgram->trigger();
    QVERIFY(!printWhileOpen);
    QVERIFY(enabledCommands(true, true));
    QVERIFY(form(u"PrintFrm"_s).isShown());

    // New survey by its shortcut: a fresh respondent page, both commands gone again.
    QTest::keyClick(m_main.get(), Qt::Key_F3);
    // Either outcome is accepted, the sheet unloaded or merely hidden. isLoaded() is asked first
    // so that form() is called only for a sheet that is there.
    QVERIFY(!forms::Forms::instance().isLoaded(u"PrintFrm"_s) || !form(u"PrintFrm"_s).isShown());
    QVERIFY(form(u"TestFrm"_s).isShown());
    QVERIFY(enabledCommands(false, false));
}

void TestMainFrm::closingRespondentPageMakesNewSurveyAvailable()
{
    // Closes the window that holds the page, as its close box would, rather than the form inside
    // it.
    form(u"TestFrm"_s).parentWidget()->close();
    QVERIFY(!forms::Forms::instance().isLoaded(u"TestFrm"_s));
    // With no respondent page a new survey can start, but there is no result sheet, so print stays
    // disabled.
    QVERIFY(enabledCommands(true, false));
    QTest::mouseClick(m_main->toolbar()->widgetForAction(m_main->NewTest), Qt::LeftButton);
    QVERIFY(form(u"TestFrm"_s).isShown());
    QVERIFY(enabledCommands(false, false));
}

void TestMainFrm::disabledRoutesRaiseNothing()
{
    forms::Form& page = form(u"TestFrm"_s);
    QTest::keyClick(m_main.get(), Qt::Key_F3);
    QTest::keyClick(m_main.get(), Qt::Key_P, Qt::ControlModifier);
    QTest::mouseClick(m_main->toolbar()->widgetForAction(m_main->NewTest), Qt::LeftButton);
    QTest::mouseClick(m_main->toolbar()->widgetForAction(m_main->PrintResult), Qt::LeftButton);
    QVERIFY(page.isShown());
    // Comparing addresses shows that the page is still the same object; a new survey could have
    // put another form under the same name.
    QCOMPARE(&form(u"TestFrm"_s), &page);
    // No modal window opened: requireAnswers would have stopped the test.
}

void TestMainFrm::aboutBoxCloses_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("closes");
    // Targets are the object names of the box's parts, except "background", which stands for the
    // box itself.
    QTest::newRow("a click on the background closes it") << u"background"_s << true;
    QTest::newRow("a click on the big icon closes it") << u"Image1"_s << true;
    QTest::newRow("a click on the title closes it") << u"Label2"_s << true;
    QTest::newRow("a click on the author closes it") << u"Label1_0"_s << true;
    QTest::newRow("a click on the date closes it") << u"Label1_1"_s << true;
    QTest::newRow("a click on the e-mail address closes it") << u"Label1_2"_s << true;
    QTest::newRow("a click on the small picture leaves it open") << u"Image2"_s << false;
}

void TestMainFrm::aboutBoxCloses()
{
    QFETCH(QString, target);
    QFETCH(bool, closes);
    bool stillOpen = true;
    bool layout = false;
    // layout starts as false and is set only here, so a box that never opened fails the test
    // whichever row is running.
    forms::Modal::setNextAnswer([&](QDialog& dialog) {
        auto& about = static_cast<AboutFrm&>(dialog);
        const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
        // Everything is gathered into one flag inside the handler, as the box can be examined only
        // while it is open. The distance of 2 pixels allows for rounding when the centre falls
        // between pixels.
        layout = about.windowTitle() == u"О программе"_s && about.isModal() &&
                 (about.frameGeometry().center() - centre).manhattanLength() <= 2 &&
                 about.size() == atDpi(QSize(361, 236), QSize(451, 295)) &&
                 about.Label2->text() == u"Ликозор"_s &&
                 about.Label1[1]->text() == u"14 февраля 2010 года"_s &&
                 !about.Label1[0]->text().isEmpty() && about.Label1[2]->text().contains(u'@');
        // The box itself is clicked near its top right corner, away from its parts; a named part
        // is clicked in its middle, which is the default of mouseClick().
        if (target == u"background"_s)
            QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(about.width() - 10, 10));
        else
            QTest::mouseClick(about.findChild<QWidget*>(target), Qt::LeftButton);
        // Read before the handler returns, since afterwards the box is over in either case and the
        // rows could not be told apart.
        stillOpen = about.isVisible();
        return 0;
    });
    m_main->AboutProgram->trigger();
    QVERIFY(layout);
    QCOMPARE(stillOpen, !closes);
}

void TestMainFrm::aboutBoxIgnoresEnterAndEscape()
{
    bool open = false;
    forms::Modal::setNextAnswer([&](QDialog& about) {
        // A plain QDialog closes on Escape and lets Enter press its default button, so the box has
        // to hold both keys back.
        QTest::keyClick(&about, Qt::Key_Return);
        QTest::keyClick(&about, Qt::Key_Escape);
        open = about.isVisible();
        // The keys left the box open, so the handler closes it itself before handing back its
        // result.
        about.close();
        return about.result();
    });
    m_main->AboutProgram->trigger();
    QVERIFY(open);
}

void TestMainFrm::exitAndCloseEndAtOnce_data()
{
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("Выход ends the program") << false;
    QTest::newRow("closing the main window ends the program") << true;
}

void TestMainFrm::exitAndCloseEndAtOnce()
{
    QFETCH(bool, byCloseBox);
    // A survey filled in but not finished is the state in which a program would be most likely to
    // ask before ending.
    QVERIFY(surveydriver::fillToLastPage());
    if (byCloseBox)
        m_main->close();
    else
        m_main->ExitProgram->trigger();
    QVERIFY(forms::Forms::instance().hasEnded());
    // Nothing is shown on the way out: no page, no message.
    const QList<QMdiSubWindow*> windows = m_main->clientArea()->subWindowList();
    // Windows may still be in the list after the end; what matters is that none of them is
    // visible.
    for (QMdiSubWindow* window : windows)
        QVERIFY(!window->isVisible());
}

QTEST_MAIN(TestMainFrm)
#include "tst_mainfrm.moc"
