/*
 * Lets the user pick a printer or a PDF file, and the paper, orientation, sides and colour mode to
 * go with it. Two requests run beside the dialog: one lists the printers, the other asks what the
 * shown printer can do. Either may finish first, so each completion checks what the other has
 * already left in m_listed, m_known and the printer list. Answers pass through offer(), which
 * refills the lists from m_choices while m_wanted keeps what the user asked for, so a wish
 * outlives a printer that can't meet it. settings() reads the result back from the controls, and
 * OK is on only while that result can be used.
 */
#include "printsetupdialog.h"

#include "conversation.h"
#include "password.h"
#include "printererror.h"

#include <forms/modal.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace print {

namespace {

// The papers offered for a PDF file, those that hold the whole page.
QList<Paper> filePapers()
{
    QList<Paper> papers;
    for (const QPageSize::PageSizeId id :
         {QPageSize::A4, QPageSize::A5, QPageSize::A3, QPageSize::Letter, QPageSize::Legal}) {
        const QSizeF size = QPageSize(id).size(QPageSize::Millimeter);
        const int width = qRound(size.width() * 100);
        const int length = qRound(size.height() * 100);
        // Sizes go from millimetres to hundredths, so A4 becomes 21000 by 29700. A4 also takes its
        // media name from Paper::a4(), because offer() finds the default paper by full equality,
        // name included; with another name it would not be found there.
        papers.append(
            {id == QPageSize::A4 ? Paper::a4().media : QPageSize(id).key(), width, length});
    }
    papers.removeIf([](const Paper& paper) { return !service::holdsThePage(paper); });
    return papers;
}

// A number as the user's locale writes it, with no more decimals than it has.
QString number(double value, int decimals)
{
    // Group separators are left out so that a large size reads as one plain number.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', decimals);
    const QString point = locale.decimalPoint();
    // Zeros are cut only behind a decimal point; without this test "100" would shrink to "1". With
    // three decimals 8.5 comes as "8.500" and leaves as "8.5"; with one decimal 210 comes as
    // "210.0", loses the zero and then the bare point.
    if (text.contains(point)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

// The name of a standard paper as the system's Russian dialogs give it: Qt's own name
// (translated where Qt's Russian catalogue is loaded) without the size it may carry, since
// the size follows; the envelopes and postcards in Russian. Empty for a paper whose name is
// only its size.
QString paperName(QPageSize::PageSizeId id)
{
    switch (id) {
    case QPageSize::Custom:
        return {};
    case QPageSize::Postcard:
        return u"Открытка"_s;
    case QPageSize::DoublePostcard:
        return u"Двойная открытка"_s;
    case QPageSize::EnvelopeItalian:
        return u"Итальянский конверт"_s;
    case QPageSize::EnvelopePersonal:
        return u"Персональный конверт"_s;
    case QPageSize::FanFoldUS:
        return u"Фальцованная US"_s;
    case QPageSize::FanFoldGerman:
        return u"Фальцованная German"_s;
    case QPageSize::FanFoldGermanLegal:
        return u"Фальцованная German Legal"_s;
    default:
        break;
    }
    // The key is used for this test because, unlike the name, it is not translated.
    const QString key = QPageSize::key(id);
    // "8x10": Qt names it by its size alone.
    if (!key.isEmpty() && key.front().isDigit())
        return {};
    QString name = QPageSize::name(id);
    if (const qsizetype size = name.indexOf(u" ("_s); size > 0)
        name.truncate(size);
    // Both spellings are tried because Qt's name is English without its Russian catalogue and may
    // be Russian with it; either way the result starts with the same word.
    for (const QString& english : {u"Envelope "_s, u"Конверт "_s}) {
        if (name.startsWith(english))
            return u"Конверт "_s + name.mid(english.size());
    }
    // The 10 is the length of "Architect " with its space, so "Architect A" becomes "Arch A".
    if (name.startsWith(u"Architect "_s))
        return u"Arch "_s + name.mid(10);
    return name;
}

// The label's text as said and read: without the mark of its access key.
QString plain(const QString& caption)
{
    QString text;
    // A mark is dropped and the character after it kept, so "&Имя:" gives "Имя:" and a doubled
    // mark gives a single one. A mark at the very end has nothing to announce and stays as text.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        text += caption.at(i);
    }
    return text;
}

// The home folder stands in where the system names no documents folder or names one that does not
// exist, so the suggested path does not start in a missing documents folder.
QString defaultFileName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(u"Ликозор.pdf"_s);
}

} // namespace

// Picks the entry to show for the settings. A named queue wins as soon as it is met; otherwise the
// default printer, and without a default the first in the list. A named queue that is no longer
// listed therefore falls back in the same way. The result is empty for a print to a file and for
// an empty list.
QString PrintSetupDialog::shownFor(const QList<service::Printer>& printers,
                                   const PrintSettings& settings)
{
    if (printers.isEmpty() || settings.target == PrintSettings::Target::File)
        return {};
    QString shown = printers.first().name;
    for (const service::Printer& printer : printers) {
        if (settings.target == PrintSettings::Target::Queue && printer.name == settings.queue)
            return printer.name;
        if (printer.isDefault)
            shown = printer.name;
    }
    return shown;
}

// The caption of the entry that stands last in the printer list. toFile() knows that entry by its
// position, not by this text.
QString PrintSetupDialog::fileChoice()
{
    return u"Печать в файл (PDF)"_s;
}

// Builds the entry's text from the name and what is known about it, as in "office — готов, 2
// этаж". An unknown state and a blank location add nothing, and with neither the name stands
// alone. The text is for reading only: the printer's name is kept as the entry's data.
QString PrintSetupDialog::printerTitle(const service::Printer& printer)
{
    QStringList about;
    switch (printer.state) {
    case service::Printer::State::Idle:
        about << u"готов"_s;
        break;
    case service::Printer::State::Processing:
        about << u"печатает"_s;
        break;
    case service::Printer::State::Stopped:
        about << u"остановлен"_s;
        break;
    case service::Printer::State::Unknown:
        break;
    }
    if (!printer.location.trimmed().isEmpty())
        about << printer.location.trimmed();
    if (about.isEmpty())
        return printer.name;
    return printer.name + u" — "_s + about.join(u", "_s);
}

// Writes a paper's size, preceded by its name where it has one. Inches get up to three decimals
// and millimetres one, with trailing zeros removed by number().
QString PrintSetupDialog::paperTitle(const Paper& paper)
{
    const QPageSize size = paper.pageSize();
    // A standard paper by the size it is defined by, in its own unit (a driver's is a little
    // off); another in inches where it measures whole eighths of an inch and not whole
    // millimetres, as a driver's "8x12" does.
    QSizeF measured(paper.width / 100.0, paper.length / 100.0);
    bool inches = false;
    if (size.id() != QPageSize::Custom) {
        inches = QPageSize::definitionUnits(size.id()) == QPageSize::Inch;
        measured = QPageSize::definitionSize(size.id());
    } else {
        const auto eighths = [](double millimetres) {
            // An inch is 25.4 mm, so 203.2 mm gives 64 eighths, which is 8 inches. The 0.02
            // allowed here is about 0.06 mm, enough to absorb sizes rounded to hundredths of a
            // millimetre.
            const double eighth = millimetres / 25.4 * 8;
            return qAbs(eighth - qRound(eighth)) < 0.02;
        };
        const auto whole = [](double millimetres) {
            return qAbs(millimetres - qRound(millimetres)) < 0.05;
        };
        // Both sides must measure whole eighths. A size that is also whole in millimetres stays
        // metric: 127 by 254 mm is exactly 5 by 10 inches, yet is shown in millimetres if it is no
        // standard paper. 203.2 by 304.8 mm is not whole, so it is shown as 8 × 12 inches.
        inches = eighths(measured.width()) && eighths(measured.height()) &&
                 !(whole(measured.width()) && whole(measured.height()));
        if (inches)
            measured /= 25.4;
    }
    const QString dimensions =
        inches ? u"%1 × %2 дюйм"_s.arg(number(measured.width(), 3), number(measured.height(), 3))
               : u"%1 × %2 мм"_s.arg(number(measured.width(), 1), number(measured.height(), 1));
    const QString name = paperName(size.id());
    return name.isEmpty() ? dimensions : u"%1 (%2)"_s.arg(name, dimensions);
}

// Fills the controls with what the settings already tell, connects the signals, and only then
// starts the requests. The signals come after the first filling so that the filling itself does
// not count as a choice by the user.
PrintSetupDialog::PrintSetupDialog(const PrintSettings& settings, QWidget* parent)
    : QDialog(parent)
    , m_wanted(settings)
    , m_printer(new QComboBox)
    , m_status(new QLabel)
    , m_fileName(new QLineEdit)
    , m_browse(new QPushButton(u"&Обзор..."_s))
    , m_paper(new QComboBox)
    , m_portrait(new QRadioButton(u"&Книжная"_s))
    , m_landscape(new QRadioButton(u"&Альбомная"_s))
    , m_sides(new QComboBox)
    , m_colour(new QComboBox)
{
    setWindowTitle(u"Настройка принтера"_s);
    setObjectName(u"CommonDialog1"_s);
    m_printer->setObjectName(u"Printer"_s);
    m_status->setObjectName(u"Status"_s);
    m_fileName->setObjectName(u"FileName"_s);
    m_paper->setObjectName(u"Paper"_s);
    m_portrait->setObjectName(u"Portrait"_s);
    m_landscape->setObjectName(u"Landscape"_s);
    m_sides->setObjectName(u"Sides"_s);
    m_colour->setObjectName(u"ColourMode"_s);
    m_printer->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_paper->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    // A line kept for it, so that the dialog keeps its shape as the service answers.
    m_status->setMinimumHeight(m_status->fontMetrics().lineSpacing());

    // Until the service has listed its printers: where the next print goes, as far as known.
    if (settings.target == PrintSettings::Target::Queue)
        m_printer->addItem(settings.queue, settings.queue);
    else if (settings.target == PrintSettings::Target::DefaultQueue)
        m_printer->addItem(u"Поиск принтеров..."_s);
    // The file entry has to be added last, since toFile() compares the current index with the last
    // one. For settings that print to a file it is the only entry until the list arrives.
    m_printer->addItem(fileChoice());
    m_printer->setCurrentIndex(
        settings.target == PrintSettings::Target::File ? m_printer->count() - 1 : 0);
    m_fileName->setText(settings.fileName.isEmpty() ? defaultFileName() : settings.fileName);

    auto* printerBox = new QGroupBox(u"Принтер"_s);
    auto* printerForm = new QFormLayout(printerBox);
    auto* printerLabel = new QLabel(u"&Имя:"_s);
    printerLabel->setBuddy(m_printer);
    printerForm->addRow(printerLabel, m_printer);
    printerForm->addRow(m_status);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(m_browse);
    auto* fileLabel = new QLabel(u"&Файл:"_s);
    fileLabel->setBuddy(m_fileName);
    printerForm->addRow(fileLabel, fileRow);

    auto* paperBox = new QGroupBox(u"Бумага"_s);
    auto* paperForm = new QFormLayout(paperBox);
    auto* paperLabel = new QLabel(u"&Размер:"_s);
    paperLabel->setBuddy(m_paper);
    paperForm->addRow(paperLabel, m_paper);
    auto* orientation = new QButtonGroup(this);
    orientation->addButton(m_portrait);
    orientation->addButton(m_landscape);
    auto* orientationRow = new QHBoxLayout;
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    orientationRow->addStretch();
    auto* orientationLabel = new QLabel(u"Ориентация:"_s);
    paperForm->addRow(orientationLabel, orientationRow);
    auto* sidesLabel = new QLabel(u"&Двусторонняя печать:"_s);
    sidesLabel->setBuddy(m_sides);
    paperForm->addRow(sidesLabel, m_sides);
    auto* colourLabel = new QLabel(u"&Цвет:"_s);
    colourLabel->setBuddy(m_colour);
    paperForm->addRow(colourLabel, m_colour);
    m_portrait->setAccessibleDescription(orientationLabel->text());
    m_landscape->setAccessibleDescription(orientationLabel->text());
    (settings.orientation == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Each control, and the label that names it, is said by its caption as it reads, the
    // access key's mark left out: a name set here stands over what Qt would take from the
    // label's text, then and whenever Qt tells a screen reader the name again.
    for (const auto& [control, label] : {std::pair<QWidget*, QLabel*>{m_printer, printerLabel},
                                         {m_fileName, fileLabel},
                                         {m_paper, paperLabel},
                                         {m_sides, sidesLabel},
                                         {m_colour, colourLabel}}) {
        control->setAccessibleName(plain(label->text()));
        label->setAccessibleName(plain(label->text()));
    }
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(m_browse), static_cast<QAbstractButton*>(m_portrait),
          static_cast<QAbstractButton*>(m_landscape)})
        button->setAccessibleName(plain(button->text()));
    for (QAbstractButton* button : buttons->buttons())
        button->setAccessibleName(plain(button->text()));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addWidget(paperBox);
    layout->addWidget(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);

    // Tab goes through the controls as they stand and on to the buttons in the order the
    // platform lays them out, whichever that is.
    QList<QWidget*> order{m_printer,  m_fileName,  m_browse, m_paper,
                          m_portrait, m_landscape, m_sides,  m_colour};
    // The layout may also hold spacers, whose widget is null; the cast then gives null and they
    // are passed over.
    for (int i = 0; i < buttons->layout()->count(); ++i) {
        if (auto* button = qobject_cast<QPushButton*>(buttons->layout()->itemAt(i)->widget()))
            order << button;
    }
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // Until a printer answers, the lists hold the settings' own paper and all sides and colour
    // modes, so that the settings' choices can be shown, but switched off. A file needs no answer
    // and is offered in full at once.
    if (toFile())
        offerFile();
    else
        offer(service::Choices{{settings.paper}, settings.paper, true, true, true, {}, {}}, false);

    connect(m_printer, &QComboBox::currentIndexChanged, this, &PrintSetupDialog::printerChosen);
    connect(m_browse, &QPushButton::clicked, this, &PrintSetupDialog::browse);
    connect(m_fileName, &QLineEdit::textChanged, this, &PrintSetupDialog::updateOk);
    // Only a pick by the user changes the wish, not a refill by offer(). If A3 is wanted and the
    // next printer lacks it, the wish stays A3 and is selected again at a printer that has it. The
    // index fits m_choices.papers because offer() adds the entries in that order.
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_offering && m_known && index >= 0 && index < m_choices.papers.size())
            m_wanted.paper = m_choices.papers.at(index);
    });
    connect(m_sides, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_offering && m_known && m_sides->currentData().isValid())
            m_wanted.sides = Sides(m_sides->currentData().toInt());
    });
    // The entry that leaves the colour to the printer carries no data, so choosing it records no
    // mode.
    connect(m_colour, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_offering && m_known && m_colour->currentData().isValid())
            m_wanted.colourMode = ColourMode(m_colour->currentData().toInt());
    });
    updateOk();
    m_printer->setFocus();

    // Picked again, an entry whose question went unanswered is asked again.
    connect(m_printer, &QComboBox::activated, this, [this](int index) {
        // currentIndexChanged stays silent when the same entry is picked again, hence this second
        // signal. After a change of entry printerChosen() has already started a question, which is
        // not over yet, so it is not asked twice. An entry without a printer name restarts the
        // listing instead, provided the last one ended without a list.
        if (index != m_printer->currentIndex() || toFile() || m_known)
            return;
        if (!currentPrinter().isEmpty() && (!m_asking || m_asking->isOver()))
            askChoices(currentPrinter());
        else if (currentPrinter().isEmpty() && !m_listed && m_listing->isOver())
            list();
    });
    // The listing starts before the question about the settings' queue: askChoices() looks at
    // m_listing to leave the search message standing while the list is awaited.
    list();
    if (settings.target == PrintSettings::Target::Queue)
        askChoices(settings.queue);
}

PrintSetupDialog::~PrintSetupDialog() = default;

// Starts a new listing and puts the placeholder entry back to its searching text. It serves the
// constructor and a retry after a failure.
void PrintSetupDialog::list()
{
    say(u"Поиск принтеров..."_s);
    const int placeholder = m_printer->findText(u"Принтер не выбран"_s);
    if (placeholder >= 0)
        m_printer->setItemText(placeholder, u"Поиск принтеров..."_s);
    // The result is shared by the two functions below: the first fills it and the second reads it.
    // The first does not capture the dialog itself, only a QPointer that turns null once the
    // dialog is destroyed.
    auto printers = std::make_shared<QList<service::Printer>>();
    m_listing = std::make_unique<Request>(
        [printers, parent = QPointer<QWidget>(this)](Conversation& conversation) {
            const PasswordQuestion password(conversation, parent);
            *printers = service::printers(conversation);
        },
        [this, printers](std::exception_ptr error) {
            // The completion reads m_listing, so it must not run before the new request has been
            // assigned to it.
            if (error)
                listFailed(m_listing->wasSilent());
            else
                listed(*printers);
        });
    updateOk();
}

// Goes by position, so whoever fills the list must keep the file entry last. An empty list counts
// as a file too, since its index of -1 equals 0 - 1.
bool PrintSetupDialog::toFile() const
{
    return m_printer->currentIndex() == m_printer->count() - 1;
}

// Empty for the file entry and also for the placeholder, which carries no data. Callers use the
// empty name to tell that no printer can be asked.
QString PrintSetupDialog::currentPrinter() const
{
    return toFile() ? QString() : m_printer->currentData().toString();
}

// A request that was never started, or was dropped, counts as finished.
bool PrintSetupDialog::isSettled() const
{
    return (!m_listing || m_listing->isOver()) && (!m_asking || m_asking->isOver());
}

void PrintSetupDialog::checkSettled()
{
    if (isSettled())
        Q_EMIT settled();
}

// Shows a status, or with an empty one falls back to the standing text. Messages about a running
// request are thus cleared by say({}), which must come after offer(), as that is where the paper
// note is set.
void PrintSetupDialog::say(const QString& status)
{
    // With nothing to say, a paper taken in place of the one chosen, else what the service
    // says of the shown printer (its make and model).
    if (!status.isEmpty())
        m_status->setText(status);
    else if (!m_paperNote.isEmpty())
        m_status->setText(m_paperNote);
    else
        m_status->setText(toFile() ? QString()
                                   : m_printer->currentData(Qt::ToolTipRole).toString());
}

// Replaces the provisional entries with the real printers while keeping the user's choice, which
// may have changed while the list was on its way.
void PrintSetupDialog::listed(const QList<service::Printer>& printers)
{
    m_listed = true;
    // Both are read before the list is cleared, because toFile() and currentPrinter() look at the
    // current entry.
    const bool file = toFile();
    const QString before = currentPrinter();
    const bool known =
        std::any_of(printers.begin(), printers.end(),
                    [&](const service::Printer& each) { return each.name == before; });
    {
        // Clearing and refilling move the current index; unblocked, each move would run
        // printerChosen() and could start a question about an entry shown only in passing.
        const QSignalBlocker quiet(m_printer);
        m_printer->clear();
        for (const service::Printer& printer : printers) {
            m_printer->addItem(printerTitle(printer), printer.name);
            m_printer->setItemData(m_printer->count() - 1, printer.description, Qt::ToolTipRole);
        }
        m_printer->addItem(fileChoice());
        if (file) {
            m_printer->setCurrentIndex(m_printer->count() - 1);
        } else if (known) {
            m_printer->setCurrentIndex(m_printer->findData(before));
        } else {
            // The printer of the settings has gone, or none was chosen: the default.
            PrintSettings fallback = m_wanted;
            // With this target shownFor() goes straight to the default printer. Left at File, as
            // the dialog may have been opened, it would return an empty name even with printers at
            // hand.
            fallback.target = PrintSettings::Target::DefaultQueue;
            const QString shown = shownFor(printers, fallback);
            // An empty name here means that no printer was listed, which leaves the file entry.
            m_printer->setCurrentIndex(shown.isEmpty() ? m_printer->count() - 1
                                                       : m_printer->findData(shown));
        }
    }
    if (toFile()) {
        // The question may concern a printer that has just left the list, and a file needs no
        // answer. The file's papers are offered only if the entry was not already shown, as they
        // are in place otherwise.
        m_asking.reset();
        if (!file)
            offerFile();
        say({});
    } else if (!known) {
        // Only a printer newly put in place is asked. One that was shown before has had its
        // question started already.
        askChoices(currentPrinter());
    } else if (m_asking && m_asking->isOver() && !m_known) {
        // Its answer came first, and was a failure: said now that the list is known.
        choicesFailed(before, m_asking->wasSilent());
    } else if (m_known) {
        say({});
    }
    updateOk();
    checkSettled();
}

// m_listed stays false, so picking the placeholder again starts another listing. Its text changes
// to say that nothing is chosen, and list() changes it back.
void PrintSetupDialog::listFailed(bool silent)
{
    say(silent ? u"Служба печати не отвечает."_s : u"Служба печати не дала список принтеров."_s);
    const int placeholder = m_printer->findText(u"Поиск принтеров..."_s);
    if (placeholder >= 0)
        m_printer->setItemText(placeholder, u"Принтер не выбран"_s);
    updateOk();
    checkSettled();
}

// Asks what a printer can do. Until it answers, the lists keep their present entries but are
// switched off, and OK is off because m_known is false.
void PrintSetupDialog::askChoices(const QString& printer)
{
    m_known = false;
    offer(m_choices, false);
    // While the first list is still awaited its search message stays; after that the question
    // about the printer is announced.
    if (m_listed || !m_listing)
        say(u"Запрос сведений о принтере..."_s);
    auto choices = std::make_shared<service::Choices>();
    m_asking = std::make_unique<Request>(
        [printer, choices, parent = QPointer<QWidget>(this)](Conversation& conversation) {
            const PasswordQuestion password(conversation, parent, printer);
            *choices = service::choices(printer, conversation);
        },
        [this, printer, choices](std::exception_ptr error) {
            if (error) {
                // Before the list is known, a queue of the settings that has gone is not said:
                // the list shows the default instead.
                if (m_listed)
                    choicesFailed(printer, m_asking->wasSilent());
            } else if (printer == currentPrinter()) {
                // Taken only if the printer asked about is still the one shown, so a late answer
                // cannot put another printer's papers into the lists.
                offer(*choices, true);
                say(m_listing && !m_listing->isOver() ? u"Поиск принтеров..."_s : QString());
            }
            updateOk();
            checkSettled();
        });
    updateOk();
}

// Reports a failure for the shown printer only. Silence leaves the entry's text as it is; a
// refusal marks it unavailable. In both cases m_known remains false, so OK stays off and picking
// the entry again repeats the question.
void PrintSetupDialog::choicesFailed(const QString& printer, bool silent)
{
    if (printer != currentPrinter())
        return;
    if (silent) {
        say(u"Служба печати не отвечает. Выберите принтер ещё раз, когда она ответит."_s);
        return;
    }
    say(u"Принтер «%1» недоступен: выберите другой."_s.arg(printer));
    const int index = m_printer->findData(printer);
    // Only the text changes. The entry's data still holds the name, by which currentPrinter() and
    // findData() go on finding it.
    if (index >= 0)
        m_printer->setItemText(index, printer + u" — недоступен"_s);
}

// Runs when the current entry changes. A file drops the pending question and is offered at once,
// while a printer is asked first.
void PrintSetupDialog::printerChosen(int index)
{
    if (index < 0)
        return;
    const int placeholder = m_printer->findText(u"Принтер не выбран"_s);
    if (toFile()) {
        m_asking.reset();
        offerFile();
        say(m_listing && !m_listing->isOver() ? u"Поиск принтеров..."_s : QString());
    } else if (!currentPrinter().isEmpty()) {
        askChoices(currentPrinter());
    } else if (index == placeholder) {
        m_known = false;
    }
    updateOk();
    checkSettled();
}

// Offered as known, since nobody has to be asked. A file has one side and colour only, which
// leaves both of those lists with a single entry and switched off.
void PrintSetupDialog::offerFile()
{
    offer(service::Choices{filePapers(), Paper::a4(), false, true, false, {}, {}}, true);
}

// Refills the paper, sides and colour lists and selects in each the user's wish if it is there,
// else the printer's default, else the first entry. The wish itself is not changed. With known
// false the lists only show and can't be used.
void PrintSetupDialog::offer(const service::Choices& choices, bool known)
{
    const QSignalBlocker quietPaper(m_paper);
    const QSignalBlocker quietSides(m_sides);
    const QSignalBlocker quietColour(m_colour);
    m_offering = true;
    m_known = known;
    // askChoices() passes m_choices itself, so the argument may be this very member; assigning it
    // to itself changes nothing.
    m_choices = choices;
    const bool file = toFile();
    m_fileName->setEnabled(file);
    m_browse->setEnabled(file);

    m_paper->clear();
    int chosen = -1;
    int standard = 0;
    for (const Paper& each : std::as_const(m_choices.papers)) {
        // The first paper of nearly the same size wins, whatever its media name. A wanted A4 of
        // 21000 by 29700 matches a driver's 20990 by 29704, being within 100 on both sides. The
        // default below must match exactly.
        if (chosen < 0 && each.sameSize(m_wanted.paper))
            chosen = m_paper->count();
        if (each == m_choices.defaultPaper)
            standard = m_paper->count();
        m_paper->addItem(paperTitle(each));
    }
    m_paper->setCurrentIndex(chosen >= 0 ? chosen : standard);
    m_paper->setEnabled(known);
    // Said, so that the change is seen and heard where it is made.
    m_paperNote.clear();
    // Said only of a real answer, since before that the lists may still hold the previous
    // printer's papers. The test for an empty list also protects at() below, as the current index
    // is then -1.
    if (known && chosen < 0 && !m_choices.papers.isEmpty()) {
        const auto shortName = [](const Paper& paper) {
            const QString name = paperName(paper.pageSize().id());
            return name.isEmpty() ? paperTitle(paper) : name;
        };
        m_paperNote = u"Бумаги «%1» у этого принтера нет, взята «%2»."_s.arg(
            shortName(m_wanted.paper), shortName(m_choices.papers.at(m_paper->currentIndex())));
    }

    m_sides->clear();
    m_sides->addItem(u"Нет"_s, int(Sides::OneSided));
    if (m_choices.twoSided) {
        m_sides->addItem(u"По длинному краю"_s, int(Sides::LongEdge));
        m_sides->addItem(u"По короткому краю"_s, int(Sides::ShortEdge));
    }
    const auto offered = [](QComboBox* box, std::optional<int> value) {
        return value && box->findData(*value) >= 0 ? value : std::nullopt;
    };
    // If long edge is wanted and the printer prints one side only, the wish is not in the list;
    // with no default given, the value becomes OneSided. value_or() always yields a value, so
    // reading *sides below is valid.
    const std::optional<int> sides =
        offered(m_sides, m_wanted.sides ? std::optional(int(*m_wanted.sides)) : std::nullopt)
            .value_or(int(m_choices.defaultSides.value_or(Sides::OneSided)));
    m_sides->setCurrentIndex(qMax(0, m_sides->findData(*sides)));
    m_sides->setEnabled(known && m_choices.twoSided);

    m_colour->clear();
    if (m_choices.colour)
        m_colour->addItem(u"Цветная"_s, int(ColourMode::Colour));
    if (m_choices.monochrome)
        m_colour->addItem(u"Чёрно-белая"_s, int(ColourMode::Monochrome));
    // This entry has no data, which is how settings() knows to leave the colour mode unset.
    if (m_colour->count() == 0)
        m_colour->addItem(u"Как задано у принтера"_s);
    const std::optional<int> colour =
        offered(m_colour,
                m_wanted.colourMode ? std::optional(int(*m_wanted.colourMode)) : std::nullopt)
            .value_or(int(m_choices.defaultColourMode.value_or(ColourMode::Colour)));
    // The default may be missing from the list: with monochrome alone and no default stated,
    // Colour is looked for, findData() gives -1, and qMax() turns that into the first entry.
    m_colour->setCurrentIndex(qMax(0, m_colour->findData(*colour)));
    m_colour->setEnabled(known && m_colour->count() > 1);
    m_offering = false;
}

// Reads the controls, not m_wanted, so a paper taken in place of the wanted one is what gets
// printed. The target is a named queue even if the dialog was opened for the default one. Sides
// and colour stay unset for a file or where the printer offers no such choice, and A4 stands in
// when there are no papers.
PrintSettings PrintSetupDialog::settings() const
{
    PrintSettings result;
    if (toFile()) {
        result.target = PrintSettings::Target::File;
        result.fileName = m_fileName->text().trimmed();
    } else {
        result.target = PrintSettings::Target::Queue;
        result.queue = currentPrinter();
    }
    result.paper = m_choices.papers.value(m_paper->currentIndex(), Paper::a4());
    result.orientation = m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (!toFile() && m_choices.twoSided)
        result.sides = Sides(m_sides->currentData().toInt());
    if (!toFile() && m_colour->currentData().isValid())
        result.colourMode = ColourMode(m_colour->currentData().toInt());
    return result;
}

// The button's state is the single condition for leaving with OK, so updateOk() decides for the
// keyboard too.
void PrintSetupDialog::accept()
{
    // OK stays off until the shown printer has said what it can do; Enter as well.
    if (m_ok->isEnabled())
        QDialog::accept();
}

void PrintSetupDialog::browse()
{
    QFileDialog files(this, u"Печать в файл"_s, m_fileName->text(), u"PDF (*.pdf)"_s);
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one, so "report" becomes "report.pdf".
    files.setDefaultSuffix(u"pdf"_s);
    if (forms::Modal::exec(files) == QDialog::Accepted && !files.selectedFiles().isEmpty())
        m_fileName->setText(files.selectedFiles().constFirst());
}

// A file needs a name that is not blank; a printer needs a finished answer and a name, which the
// placeholder lacks. Nothing recomputes this by itself, so it must be called after each change to
// the current entry, the file name or m_known.
void PrintSetupDialog::updateOk()
{
    m_ok->setEnabled(toFile() ? !m_fileName->text().trimmed().isEmpty()
                              : m_known && !currentPrinter().isEmpty());
}

} // namespace print
