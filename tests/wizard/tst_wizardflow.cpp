/*
 * Checks how the survey's pages hand over to one another: forward, back by each route, by Enter,
 * and on to the finished sheet. Each test opens its own main window, lets the survey driver answer
 * and leave pages up to the one it needs, then takes the step under test and looks at which forms
 * are shown and loaded. Going forward keeps the earlier pages loaded with their entries, while
 * going back unloads the page that is left. The page then shown takes over the place of the one
 * before it, wherever that had been moved.
 */
#include "mainwindow.h"
#include "surveydriver.h"
#include "trywait.h"

#include <app/mainfrm.h>

#include <forms/controls.h>
#include <forms/forms.h>
#include <wizard/monthview.h>
#include <wizard/testfrm.h>
#include <wizard/testfrm4.h>
#include <wizard/testfrm7.h>
#include <wizard/textbox.h>
#include <wizard/textquestionpage.h>
#include <wizard/wizard.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using forms::Forms;

namespace {

// The answers these tests look for on the pages they reach.
const surveydriver::Answers tour = surveydriver::Answers::wizardTour();
// A page's position and size in twips. The comparison is exact, without tolerance, so even a
// rounding error in handing the place on fails a test.
struct Place
{
    double left, top, width, height;
    bool operator==(const Place&) const = default;
};

// Gives a copy, so a test can still compare with the place of a page that has since been unloaded.
Place placeOf(const forms::Form& page)
{
    return {page.twipsLeft(), page.twipsTop(), page.twipsWidth(), page.twipsHeight()};
}

// QIcon has no equality operator, so icons are compared by their pixels at one small size.
QImage iconImage(const forms::Form& page)
{
    return page.icon().pixmap(16, 16).toImage();
}

// What the page's title bar shows differs from the pen over a user figure with a blue shield,
// as the build rendered it, at each of its sizes; empty when it is that picture.
QString notThePageArt(const forms::Form& page)
{
    // Taken from the widget that frames the page, not from the page's own icon(), since the frame
    // is what draws the title bar.
    const QIcon shown = page.parentWidget()->windowIcon();
    for (const int side : {16, 24, 32, 48}) {
        const QImage art(u":/art/respondent-%1.png"_s.arg(side));
        if (art.isNull())
            return u"no rendered art of %1 px"_s.arg(side);
        // The ratio of 1.0 keeps the picture at exactly side pixels on a high-density screen too;
        // otherwise its size could differ from the art.
        const QImage image = shown.pixmap(QSize(side, side), 1.0).toImage();
        // Both are brought to one format first, because images of different formats can compare
        // unequal even when they look the same.
        if (image.convertToFormat(QImage::Format_ARGB32_Premultiplied) !=
            art.convertToFormat(QImage::Format_ARGB32_Premultiplied))
            return page.formName() + u" shows another picture at %1 px"_s.arg(side);
    }
    return {};
}

// The key goes to whatever has the focus, as a real one would, so a page that puts the focus in
// the wrong place fails here. QVERIFY returns from this helper only: the failure is recorded but
// the calling test runs on.
void pressKey(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key);
}

// The ways to go back from a page; the rows expect the same result from each of them.
enum class Route
{
    BackButton,
    Escape,
    CloseBox
};
} // namespace

// Lets a test data column carry the enum. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Route)

class WizardFlowTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void placeSizeAndIconGoForward();
    void finishShowsTheSheet();
    void backShowsThePreviousPageWithItsEntries_data();
    void backShowsThePreviousPageWithItsEntries();
    void backDiscardsAndForwardStartsEmpty();
    void secondSurveyShowsTheLastAnswers();
    void respondentPage();
    void enterKey_data();
    void enterKey();
    void escapeAfterEnterAndBack_data();
    void escapeAfterEnterAndBack();
};

void WizardFlowTest::initTestCase()
{
    fixture::prepare();
}

void WizardFlowTest::placeSizeAndIconGoForward()
{
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    const forms::Form& respondent = Forms::get<TestFrm>();
    // The respondent page sets the standard: each later page must take over its size, its icon
    // and, until the window is resized, its place.
    const QSize client = respondent.size();
    Place place = placeOf(respondent);
    QVERIFY(!iconImage(respondent).isNull());
    QVERIFY2(notThePageArt(respondent).isEmpty(), qPrintable(notThePageArt(respondent)));

    const QStringList pages = wizard::pageNames();
    // Each pass answers one page and checks the one after it, so the loop ends before the last
    // page, which is reached but not left.
    for (qsizetype index = 0; index + 1 < pages.size(); ++index) {
        if (pages[index] == u"TestFrm3"_s) {
            // The main window re-centres the shown page; the next steps hand on the new place.
            survey->showNormal();
            survey->resize(700, 560);
            const forms::Form& shown = Forms::instance().form(pages[index]);
            // The new place may not be there at once after the resize, so the test waits for it to
            // differ before measuring.
            TRY_VERIFY(placeOf(shown) != place);
            // Centred: as much room on its right as on its left.
            QCOMPARE(shown.twipsLeft(),
                     survey->scaleWidth() - shown.twipsLeft() - shown.twipsWidth());
            // From here on the pages are held to the new place; the old one would fail at the very
            // next step.
            place = placeOf(shown);
        }
        QVERIFY(surveydriver::answer(pages[index], tour));
        QVERIFY(surveydriver::goForward(pages[index]));
        const forms::Form& next = Forms::instance().form(pages[index + 1]);
        QCOMPARE(survey.shownForms(), QStringList{next.formName()});
        QCOMPARE(placeOf(next), place);
        QCOMPARE(next.size(), client);
        QCOMPARE(iconImage(next), iconImage(respondent));
        QVERIFY2(notThePageArt(next).isEmpty(), qPrintable(notThePageArt(next)));
        // While a survey is under way, neither a new one nor printing is on offer.
        QVERIFY(survey.commandsEnabled(false, false));
    }
}

void WizardFlowTest::finishShowsTheSheet()
{
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    QVERIFY(surveydriver::walkTo(u"TestFrm7"_s, tour));
    QVERIFY(surveydriver::answer(u"TestFrm7"_s, tour));
    QVERIFY(surveydriver::goForward(u"TestFrm7"_s));
    QCOMPARE(survey.shownForms(), QStringList{u"PrintFrm"_s});
    QVERIFY(survey.commandsEnabled(true, true));
    // The pages stay loaded behind the sheet, which is how a second survey can find the last
    // answers.
    for (const QString& page : wizard::pageNames())
        QVERIFY2(Forms::instance().isLoaded(page), qPrintable(page));
}

void WizardFlowTest::backShowsThePreviousPageWithItsEntries_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<Route>("route");
    // The rows cover both ends of the question pages: page 1, whose predecessor is the respondent
    // page, and the last page, whose predecessor is a text page.
    QTest::newRow("< Назад on page 1 returns to the respondent page")
        << u"TestFrm1"_s << Route::BackButton;
    QTest::newRow("Escape on page 1 returns to the respondent page")
        << u"TestFrm1"_s << Route::Escape;
    QTest::newRow("the close box of page 1 returns to the respondent page")
        << u"TestFrm1"_s << Route::CloseBox;
    QTest::newRow("< Назад on the last page returns to page 6")
        << u"TestFrm7"_s << Route::BackButton;
    QTest::newRow("Escape on the last page returns to page 6") << u"TestFrm7"_s << Route::Escape;
    QTest::newRow("the close box of the last page returns to page 6")
        << u"TestFrm7"_s << Route::CloseBox;
}

void WizardFlowTest::backShowsThePreviousPageWithItsEntries()
{
    QFETCH(QString, page);
    QFETCH(Route, route);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    QVERIFY(surveydriver::walkTo(page, tour));
    forms::Form& closing = Forms::instance().form(page);
    // Moved off its place first, so that an equal place afterwards can only have been handed back.
    // At 96 dpi a pixel is 15 twips, so this is 20 pixels right and 6 up, with no rounding.
    closing.moveTwips(closing.twipsLeft() + 300, closing.twipsTop() - 90);
    const Place place = placeOf(closing);
    // The page before it in the wizard's order; the page given must not be the first, which has
    // none.
    const QString previous = wizard::pageNames().at(wizard::pageNames().indexOf(page) - 1);

    switch (route) {
    case Route::BackButton:
        QTest::mouseClick(surveydriver::backButton(page), Qt::LeftButton);
        break;
    case Route::Escape:
        pressKey(Qt::Key_Escape);
        break;
    case Route::CloseBox:
        closing.parentWidget()->close();
        break;
    }

    // Going back has unloaded the page, so the reference to it must not be used from here on; its
    // place was copied beforehand.
    QVERIFY(!Forms::instance().isLoaded(page));
    QCOMPARE(survey.shownForms(), QStringList{previous});
    QCOMPARE(placeOf(Forms::instance().form(previous)), place);
    if (previous == u"TestFrm"_s) {
        QCOMPARE(Forms::get<TestFrm>().Text1->text(), u"Петрова"_s);
        QCOMPARE(Forms::get<TestFrm>().Text3->text(), u"Сергеевна"_s);
    } else {
        QCOMPARE(surveydriver::textPage(u"TestFrm6"_s).text(), u"право на уважение"_s);
        // The focus returns to the text box, so the respondent can go on typing at once.
        QCOMPARE(QApplication::focusWidget(), surveydriver::textPage(u"TestFrm6"_s).Text1);
    }
}

void WizardFlowTest::backDiscardsAndForwardStartsEmpty()
{
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    QVERIFY(surveydriver::walkTo(u"TestFrm3"_s, tour));
    // Typed but never confirmed by a step forward: this is the entry that going back has to
    // discard.
    surveydriver::type(surveydriver::textPage(u"TestFrm3"_s).Text1, u"доброту"_s);
    QTest::mouseClick(surveydriver::backButton(u"TestFrm3"_s), Qt::LeftButton);

    wizard::TextQuestionPage& page2 = surveydriver::textPage(u"TestFrm2"_s);
    QCOMPARE(page2.text(), u"терпения"_s);
    QCOMPARE(QApplication::focusWidget(), page2.Text1);
    // 3 pixels right and 1 down at 96 dpi, enough to tell whether page 3 opens at the new place or
    // at its old one.
    page2.moveTwips(page2.twipsLeft() + 45, page2.twipsTop() + 15);
    const Place place = placeOf(page2);
    QVERIFY(!Forms::instance().isLoaded(u"TestFrm3"_s));

    // Page 2 is not answered again; the entry it kept is enough to allow the step.
    QVERIFY(surveydriver::goForward(u"TestFrm2"_s));
    wizard::TextQuestionPage& page3 = surveydriver::textPage(u"TestFrm3"_s);
    QCOMPARE(survey.shownForms(), QStringList{u"TestFrm3"_s});
    QCOMPARE(page3.text(), QString());
    QCOMPARE(placeOf(page3), place);
    QCOMPARE(QApplication::focusWidget(), page3.Text1);
    // The button follows the text only once the page's completion rule has run, hence the waiting
    // check.
    TRY_VERIFY(!page3.Command1->isEnabled());
}

void WizardFlowTest::secondSurveyShowsTheLastAnswers()
{
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    QVERIFY(surveydriver::walkTo(u"TestFrm7"_s, tour));
    QVERIFY(surveydriver::answer(u"TestFrm7"_s, tour));
    QVERIFY(surveydriver::goForward(u"TestFrm7"_s));

    // Only the respondent page starts afresh: empty names, the second option and 11 April 1980.
    // The question pages keep what was answered before.
    survey->NewTest->trigger();
    TestFrm& respondent = Forms::get<TestFrm>();
    QCOMPARE(survey.shownForms(), QStringList{u"TestFrm"_s});
    QCOMPARE(respondent.Text1->text(), QString());
    QVERIFY(respondent.Option2->isChecked());
    QCOMPARE(respondent.MonthView1->selectedDate(), QDate(1980, 4, 11));

    QVERIFY(surveydriver::answer(u"TestFrm"_s, tour));
    QVERIFY(surveydriver::goForward(u"TestFrm"_s));
    for (const QString& page : wizard::pageNames().mid(1)) {
        QCOMPARE(survey.shownForms(), QStringList{page});
        // The cast is valid for the question pages only, so the respondent page must stay out of
        // this loop.
        auto& question = static_cast<wizard::QuestionPage&>(Forms::instance().form(page));
        // Checked without answering anything: the answer left from the first survey must already
        // allow the step.
        QVERIFY2(question.Command1->isEnabled(), qPrintable(page));
        // The last page is not left, so the survey stays on it and its answer can be compared
        // below.
        if (page != u"TestFrm7"_s)
            QVERIFY(surveydriver::goForward(page));
    }
    QCOMPARE(surveydriver::textPage(u"TestFrm2"_s).text(), u"терпения"_s);
    QCOMPARE(surveydriver::textPage(u"TestFrm6"_s).text(), u"право на уважение"_s);
    QVERIFY(Forms::get<TestFrm7>().Option3[7]->isChecked());
}

void WizardFlowTest::respondentPage()
{
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    TestFrm& respondent = Forms::get<TestFrm>();
    QVERIFY(survey.commandsEnabled(false, false));
    // No page comes before this one, so its back button is off.
    QVERIFY(!respondent.Command2->isEnabled());

    // The cancel button is disabled: Escape does nothing.
    pressKey(Qt::Key_Escape);
    QCOMPARE(survey.shownForms(), QStringList{u"TestFrm"_s});

    // The close box ends the survey: no page is left and a new one can be started.
    respondent.parentWidget()->close();
    QVERIFY(!Forms::instance().isLoaded(u"TestFrm"_s));
    QCOMPARE(survey.shownForms(), QStringList());
    // Printing stays off, since this survey ended without reaching the sheet.
    QVERIFY(survey.commandsEnabled(true, false));
}

void WizardFlowTest::enterKey_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Enter on the filled respondent page goes to page 1")
        << u"TestFrm"_s << true << u"TestFrm1"_s;
    // Nothing is chosen on page 4 yet, so its forward button is off and Enter falls to the other
    // button, leading back to page 3.
    QTest::newRow("Enter on page 4 at its first showing presses < Назад")
        << u"TestFrm4"_s << false << u"TestFrm3"_s;
    QTest::newRow("Enter in the answered box of page 2 goes forward")
        << u"TestFrm2"_s << true << u"TestFrm3"_s;
    QTest::newRow("Enter on the answered last page presses Готово")
        << u"TestFrm7"_s << true << u"PrintFrm"_s;
}

void WizardFlowTest::enterKey()
{
    QFETCH(QString, page);
    QFETCH(bool, answered);
    QFETCH(QString, shown);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    QVERIFY(surveydriver::walkTo(page, tour));
    // Which button Enter presses depends on whether the forward one is on, so both branches wait
    // for that state before the key is sent.
    if (answered) {
        QVERIFY(surveydriver::answer(page, tour));
        TRY_VERIFY(surveydriver::forwardButton(page)->isEnabled());
    } else {
        TRY_VERIFY(!surveydriver::forwardButton(page)->isEnabled());
    }
    pressKey(Qt::Key_Return);
    QCOMPARE(survey.shownForms(), QStringList{shown});
}

void WizardFlowTest::escapeAfterEnterAndBack_data()
{
    // Keys pressed from page 1 on: E Enter, H Enter held (repeated), X Escape, B a click on
    // "< Назад"; then Escape on page 1 must go back to the respondent page.
    QTest::addColumn<QString>("keys");
    QTest::newRow("Enter held, then Escape back") << u"HX"_s;
    QTest::newRow("Enter held, then back by the button") << u"HB"_s;
    QTest::newRow("Enter held twice with Escape between") << u"HXHX"_s;
    QTest::newRow("Enter, Escape, Enter, Escape") << u"EXEX"_s;
    QTest::newRow("Enter held on the pages after, then back") << u"HHXX"_s;
    QTest::newRow("Escape held") << u"HXHXXH"_s;
}

void WizardFlowTest::escapeAfterEnterAndBack()
{
    QFETCH(QString, keys);
    fixture::MainWindow survey;
    QVERIFY(survey.open());
    QVERIFY(surveydriver::walkTo(u"TestFrm1"_s, tour));
    // A held key is twelve presses and one release, with every press after the first marked as a
    // repeat, the way a keyboard sends it. Pages can tell a repeat from a new press by that mark.
    const auto pressEnter = [](bool held) {
        for (int i = 0; i < (held ? 12 : 1); ++i) {
            // Looked up anew for each press, since the one before may have changed the page and
            // moved the focus.
            QWidget* target = QApplication::focusWidget();
            QVERIFY(target);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s, held && i);
            QApplication::sendEvent(target, &press);
            // What a step posts runs before the next repeat comes.
            surveydriver::settle();
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
        if (QWidget* target = QApplication::focusWidget())
            QApplication::sendEvent(target, &release);
    };
    for (const QChar key : keys) {
        // Read before each key, because the back button to be clicked belongs to the page shown at
        // that moment.
        const QStringList shown = survey.shownForms();
        QVERIFY(!shown.isEmpty());
        if (key == u'E' || key == u'H') {
            pressEnter(key == u'H');
        } else if (key == u'X') {
            pressKey(Qt::Key_Escape);
        } else if (key == u'B') {
            QTest::mouseClick(surveydriver::backButton(shown.first()), Qt::LeftButton);
        }
        // The page then shown has run its completion rule: nothing more is coming of the key.
        const QStringList now = survey.shownForms();
        QVERIFY(now.size() == 1);
        QVERIFY(surveydriver::waitForTicks(now.first()));
    }
    // A held key stepped once at most: page 1 holds no answer, so no further than page 1.
    const QStringList reached = survey.shownForms();
    // Both ends are accepted: the keys may stop on the respondent page or on page 1, but nowhere
    // further.
    QVERIFY2(reached == QStringList{u"TestFrm"_s} || reached == QStringList{u"TestFrm1"_s},
             qPrintable(reached.join(u' ')));
    // From either end the test now gets to page 1. The names filled in on the way are still there,
    // so the respondent page can be left by one click.
    if (reached == QStringList{u"TestFrm"_s})
        QTest::mouseClick(surveydriver::forwardButton(u"TestFrm"_s), Qt::LeftButton);
    QCOMPARE(survey.shownForms(), QStringList{u"TestFrm1"_s});
    // The real check: whatever keys came before, one fresh Escape must still take page 1 back.
    pressKey(Qt::Key_Escape);
    QCOMPARE(survey.shownForms(), QStringList{u"TestFrm"_s});
}

QTEST_MAIN(WizardFlowTest)
#include "tst_wizardflow.moc"
