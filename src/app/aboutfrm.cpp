/*
 * Builds the modal About dialog once, in its constructor, from twip measurements converted to
 * pixels, and afterwards only reacts to events. Painting lays the background picture over a white
 * fill, with the labels above it as child widgets. Clicks on the connected labels arrive as
 * signals, clicks on bare background through the mouse handlers, and both routes end in done(0).
 */
#include "aboutfrm.h"

#include "buildinfo.h"

#include <art/art.h>
#include <forms/controls.h>
#include <forms/screenplace.h>

#include <QKeyEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {
forms::Label* makeLabel(QWidget* parent, const QString& name, const QString& caption,
                        const QFont& font, const QColor& color, double left, double top)
{
    auto* label = new forms::Label(parent);
    label->setObjectName(name);
    label->setFont(font);
    // Changing a copy of the label's own palette leaves its other colours as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->move(forms::toPixels(left), forms::toPixels(top));
    label->setAutoSize(true);
    label->setCaption(caption);
    return label;
}
} // namespace

AboutFrm::AboutFrm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_background(art::aboutBackground())
    , m_centring(new forms::FrameCentring(*this))
{
    setObjectName(u"AboutFrm"_s);
    setWindowTitle(u"О программе"_s);
    setAccessibleName(u"О программе"_s);
    setModal(true);
    setFixedSize(forms::toPixels(5415), forms::toPixels(3540));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    Image1 = new forms::Label(this);
    Image1->setObjectName(u"Image1"_s);
    // At 96 dpi 15 twips make a pixel, so 720 twips is 48 pixels, the size asked of the icon
    // below.
    forms::place(Image1, 600, 360, 720, 720);
    Image1->setPixmap(art::appIcon().pixmap(48, 48));
    Image1->setAccessibleName(u"Ликозор"_s);
    connect(Image1, &forms::Label::clicked, this, &AboutFrm::Form_Click);

    const QColor grey(0x40, 0x40, 0x40);
    Label2 = makeLabel(this, u"Label2"_s, u"Ликозор"_s,
                       forms::designFont(u"Times New Roman"_s, 18, true, true), QColor(0x800080),
                       360, 1320);
    connect(Label2, &forms::Label::clicked, this, &AboutFrm::Form_Click);
    Label1[0] = makeLabel(this, u"Label1_0"_s, QString::fromUtf8(likozor::AuthorName),
                          forms::designFont(u"MS Sans Serif"_s, 8.25, true), grey, 360, 2760);
    Label1[2] = makeLabel(this, u"Label1_2"_s, QString::fromUtf8(likozor::SupportEmail), font(),
                          grey, 660, 3120);
    Label1[1] = makeLabel(this, u"Label1_1"_s, u"14 февраля 2010 года"_s, font(), grey, 3480, 3120);
    // This has to follow the creation of all three labels, which are made in the order 0, 2, 1.
    // The index is captured by value because the loop variable is gone when a click arrives.
    for (int index = 0; index < 3; ++index)
        connect(Label1[index], &forms::Label::clicked, this,
                [this, index] { Label1_Click(index); });

    // The small picture in front of the address is the one spot a click leaves the box open.
    Image2 = new forms::Label(this);
    Image2->setObjectName(u"Image2"_s);
    forms::place(Image2, 360, 3120, 240, 240);
    Image2->setPixmap(art::aboutSmallPicture());
    Image2->setAccessibleName(u"Электронная почта"_s);
}

void AboutFrm::showEvent(QShowEvent* event)
{
    // Centred on the screen by its frame, again once the window manager has framed it.
    m_centring->start();
    QDialog::showEvent(event);
}

void AboutFrm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With no target size given, the picture keeps its own size; whatever it leaves uncovered
    // stays white.
    painter.drawPixmap(0, 0, m_background);
}

void AboutFrm::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void AboutFrm::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the box and released outside leaves it open, as does the right button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Form_Click();
}

void AboutFrm::keyPressEvent(QKeyEvent* event)
{
    // The box has no buttons: Enter and Escape do nothing.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Returning before the base class matters, as QDialog would reject the dialog on Escape.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void AboutFrm::Form_Click()
{
    done(0);
}

void AboutFrm::Label1_Click(int)
{
    done(0);
}
