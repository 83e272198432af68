#include "printsetupdialog.h"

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
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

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
        papers.append(
            {id == QPageSize::A4 ? Paper::a4().media : QPageSize(id).key(), width, length});
    }
    papers.removeIf([](const Paper& paper) { return !service::holdsThePage(paper); });
    return papers;
}

QString paperTitle(const Paper& paper)
{
    const QPageSize size = paper.pageSize();
    const QString millimetres =
        u"%1 × %2 мм"_s.arg(QLocale().toString(paper.width / 100.0, 'g', 4),
                            QLocale().toString(paper.length / 100.0, 'g', 4));
    if (size.id() == QPageSize::Custom)
        return millimetres;
    return u"%1 (%2)"_s.arg(size.name(), millimetres);
}

QString defaultFileName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(u"Ликозор.pdf"_s);
}

} // namespace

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

QString PrintSetupDialog::fileChoice()
{
    return u"Печать в файл (PDF)"_s;
}

PrintSetupDialog::PrintSetupDialog(const QList<service::Printer>& printers,
                                   const PrintSettings& settings, const QString& shownPrinter,
                                   const service::Choices& shown, ChoicesOf choicesOf,
                                   QWidget* parent)
    : QDialog(parent)
    , m_choicesOf(std::move(choicesOf))
    , m_printer(new QComboBox)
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
    m_fileName->setObjectName(u"FileName"_s);
    m_paper->setObjectName(u"Paper"_s);
    m_portrait->setObjectName(u"Portrait"_s);
    m_landscape->setObjectName(u"Landscape"_s);
    m_sides->setObjectName(u"Sides"_s);
    m_colour->setObjectName(u"ColourMode"_s);

    for (const service::Printer& printer : printers) {
        m_printer->addItem(printer.name, printer.name);
        m_printer->setItemData(m_printer->count() - 1, printer.description, Qt::ToolTipRole);
    }
    m_printer->addItem(fileChoice());
    const int current = shownPrinter.isEmpty() ? m_printer->count() - 1
                                               : qMax(0, m_printer->findData(shownPrinter));
    m_printer->setCurrentIndex(current);
    m_shownIndex = current;
    m_fileName->setText(settings.fileName.isEmpty() ? defaultFileName() : settings.fileName);

    auto* printerBox = new QGroupBox(u"Принтер"_s);
    auto* printerForm = new QFormLayout(printerBox);
    auto* printerLabel = new QLabel(u"&Имя:"_s);
    printerLabel->setBuddy(m_printer);
    printerForm->addRow(printerLabel, m_printer);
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

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addWidget(paperBox);
    layout->addWidget(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);

    offer(shown, settings);
    connect(m_printer, &QComboBox::currentIndexChanged, this, &PrintSetupDialog::printerChosen);
    connect(m_browse, &QPushButton::clicked, this, &PrintSetupDialog::browse);
    connect(m_fileName, &QLineEdit::textChanged, this, &PrintSetupDialog::updateOk);
    updateOk();
    m_printer->setFocus();
}

bool PrintSetupDialog::toFile() const
{
    return m_printer->currentIndex() == m_printer->count() - 1;
}

void PrintSetupDialog::printerChosen(int index)
{
    if (index < 0 || index == m_shownIndex)
        return;
    // What was chosen so far is kept where the next printer offers it too.
    const PrintSettings before = settings();
    service::Choices choices;
    if (!toFile()) {
        try {
            choices = m_choicesOf(m_printer->itemData(index).toString());
        } catch (const PrinterError&) {
            m_serviceFailed = true;
            reject();
            return;
        }
    }
    m_shownIndex = index;
    offer(choices, before);
    updateOk();
}

void PrintSetupDialog::offer(const service::Choices& choices, const PrintSettings& settings)
{
    const bool file = toFile();
    m_choices =
        file ? service::Choices{filePapers(), Paper::a4(), false, false, false, {}, {}} : choices;
    m_fileName->setEnabled(file);
    m_browse->setEnabled(file);

    m_paper->clear();
    int chosen = -1;
    int standard = 0;
    for (const Paper& each : std::as_const(m_choices.papers)) {
        if (chosen < 0 && each.sameSize(settings.paper))
            chosen = m_paper->count();
        if (each == m_choices.defaultPaper)
            standard = m_paper->count();
        m_paper->addItem(paperTitle(each));
    }
    m_paper->setCurrentIndex(chosen >= 0 ? chosen : standard);
    (settings.orientation == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);

    m_sides->clear();
    m_sides->addItem(u"Нет"_s, int(Sides::OneSided));
    if (m_choices.twoSided) {
        m_sides->addItem(u"По длинному краю"_s, int(Sides::LongEdge));
        m_sides->addItem(u"По короткому краю"_s, int(Sides::ShortEdge));
    }
    const Sides sides = settings.sides.value_or(m_choices.defaultSides.value_or(Sides::OneSided));
    m_sides->setCurrentIndex(qMax(0, m_sides->findData(int(sides))));
    m_sides->setEnabled(m_choices.twoSided);

    m_colour->clear();
    if (m_choices.colour || file)
        m_colour->addItem(u"Цветная"_s, int(ColourMode::Colour));
    if (m_choices.monochrome)
        m_colour->addItem(u"Чёрно-белая"_s, int(ColourMode::Monochrome));
    if (m_colour->count() == 0)
        m_colour->addItem(u"Как задано у принтера"_s);
    const ColourMode colour =
        settings.colourMode.value_or(m_choices.defaultColourMode.value_or(ColourMode::Colour));
    m_colour->setCurrentIndex(qMax(0, m_colour->findData(int(colour))));
    m_colour->setEnabled(m_colour->count() > 1);
}

PrintSettings PrintSetupDialog::settings() const
{
    PrintSettings result;
    if (toFile()) {
        result.target = PrintSettings::Target::File;
        result.fileName = m_fileName->text().trimmed();
    } else {
        result.target = PrintSettings::Target::Queue;
        result.queue = m_printer->currentData().toString();
    }
    result.paper = m_choices.papers.value(m_paper->currentIndex(), Paper::a4());
    result.orientation = m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (!toFile() && m_choices.twoSided)
        result.sides = Sides(m_sides->currentData().toInt());
    if (!toFile() && m_colour->currentData().isValid())
        result.colourMode = ColourMode(m_colour->currentData().toInt());
    return result;
}

void PrintSetupDialog::browse()
{
    QFileDialog files(this, u"Печать в файл"_s, m_fileName->text(), u"PDF (*.pdf)"_s);
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setDefaultSuffix(u"pdf"_s);
    if (forms::Modal::exec(files) == QDialog::Accepted && !files.selectedFiles().isEmpty())
        m_fileName->setText(files.selectedFiles().constFirst());
}

void PrintSetupDialog::updateOk()
{
    m_ok->setEnabled(!toFile() || !m_fileName->text().trimmed().isEmpty());
}

} // namespace print
