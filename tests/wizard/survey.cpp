/*
 * Opens the real main window for the wizard tests and drives its pages with synthetic key presses
 * and clicks. The constructor brings the window up, answer fills one page, goForward clicks that
 * page's default button, and walkTo alternates the two in page order. Pages are looked up by name
 * in the shared forms::Forms registry, so the static helpers act on it and hold no window of their
 * own. prepare has to run first, because it registers those names.
 */
#include "survey.h"

#include <surveydriver.h>

#include <app/startup.h>
#include <core/mainmdl.h>
#include <forms/forms.h>
#include <forms/modal.h>
#include <wizard/testfrm.h>
#include <wizard/testfrm1.h>
#include <wizard/testfrm4.h>
#include <wizard/testfrm7.h>
#include <wizard/textbox.h>
#include <wizard/textquestionpage.h>
#include <wizard/wizard.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;

// Needs a live QApplication, since qApp is dereferenced here.
void Survey::prepare()
{
    app::prepareApplication(*qApp);
    forms::Modal::requireAnswers();
    fillMonthNames();
    app::registerForms();
}

Survey::Survey()
    : m_main(std::make_unique<MainFrm>())
{
    m_main->Form_Load();
    m_main->showMaximisedAtStart();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    QApplication::setActiveWindow(m_main.get());
}

Survey::~Survey()
{
    // Reset by hand so the window dies before the next line; left to the member's own destruction,
    // it would go only after that flush, and whatever it had queued with deleteLater could leak
    // into the next test.
    m_main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool Survey::commandsEnabled(bool newSurvey, bool print) const
{
    // Button 1 pairs with NewTest and button 4 with PrintResult; a pair that disagrees gives false
    // whatever the arguments.
    return m_main->toolbarButton(1)->isEnabled() == newSurvey &&
           m_main->NewTest->isEnabled() == newSurvey &&
           m_main->toolbarButton(4)->isEnabled() == print &&
           m_main->PrintResult->isEnabled() == print;
}

QStringList Survey::shownForms() const
{
    forms::Forms& runtime = forms::Forms::instance();
    QStringList names = wizard::pageNames();
    names.append(u"PrintFrm"_s);
    QStringList shown;
    for (const QString& name : std::as_const(names)) {
        if (runtime.isLoaded(name) && runtime.form(name).isShown())
            shown.append(name);
    }
    return shown;
}

QPushButton* Survey::forwardButton(const QString& page)
{
    return qobject_cast<QPushButton*>(forms::Forms::instance().form(page).defaultButton());
}

QPushButton* Survey::backButton(const QString& page)
{
    return qobject_cast<QPushButton*>(forms::Forms::instance().form(page).cancelButton());
}

void Survey::type(QWidget* widget, const QString& text)
{
    surveydriver::type(widget, text);
}

// A name that matches no branch leaves every page untouched.
void Survey::answer(const QString& page)
{
    using forms::Forms;
    if (page == u"TestFrm"_s) {
        auto& respondent = Forms::get<TestFrm>();
        type(respondent.Text1, u"Петрова"_s);
        type(respondent.Text2, u"Анна"_s);
        type(respondent.Text3, u"Сергеевна"_s);
    } else if (page == u"TestFrm1"_s) {
        QTest::mouseClick(Forms::get<TestFrm1>().Check1[1], Qt::LeftButton);
    } else if (page == u"TestFrm2"_s) {
        type(wizard::textPage("TestFrm2"_L1).Text1, u"терпения"_s);
    } else if (page == u"TestFrm3"_s) {
        type(wizard::textPage("TestFrm3"_L1).Text1, u"доброту"_s);
    } else if (page == u"TestFrm4"_s) {
        QTest::mouseClick(Forms::get<TestFrm4>().Option1[0], Qt::LeftButton);
    } else if (page == u"TestFrm5"_s) {
        type(wizard::textPage("TestFrm5"_L1).Text1, u"честность"_s);
    } else if (page == u"TestFrm6"_s) {
        type(wizard::textPage("TestFrm6"_L1).Text1, u"право на уважение"_s);
    } else if (page == u"TestFrm7"_s) {
        auto& last = Forms::get<TestFrm7>();
        for (QRadioButton* option :
             {last.Option2, last.Option4[2], last.Option5[1], last.Option3[0], last.Option3[7]})
            QTest::mouseClick(option, Qt::LeftButton);
    }
}

void Survey::goForward(const QString& page)
{
    QPushButton* forward = forwardButton(page);
    // Polling runs the event loop, which lets the page react to its answers; on a timeout the test
    // fails and the click is skipped.
    QTRY_VERIFY(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
}

void Survey::walkTo(const QString& page)
{
    // The named page itself stays unanswered. "TestFrm" stops at once, while "PrintFrm", which is
    // not a page name, walks through every page.
    for (const QString& name : wizard::pageNames()) {
        if (name == page)
            break;
        answer(name);
        goForward(name);
    }
}
