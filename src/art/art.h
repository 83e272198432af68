#pragma once

#include <QIcon>
#include <QPixmap>

// The program's pictures, drawn as SVG and rendered to built-in PNG resources at build time,
// at their size and at twice it for high-dpi screens: on a screen of device pixel ratio 1 every
// picture has ratio 1 and the sizes below. Call these only once a QGuiApplication exists.
namespace art {

// Main window icon and the big picture of the About box: 16, 24, 32 and 48 px.
QIcon appIcon();

// The pictures of the toolbar's command buttons.
enum class ToolbarPicture
{
    NewSurvey,
    PrinterSetup,
    Print,
    About
};

// A toolbar picture, 24 x 24: the enabled image as Normal mode and, where one is drawn, the
// disabled image as Disabled mode. New survey, printer setup and print have a drawn disabled
// look; About has none, and Qt greys its normal image.
QIcon toolbarIcon(ToolbarPicture picture);

// 362 x 236, white with light decoration towards the right, drawn from the About box's
// top left corner.
QPixmap aboutBackground();

// 16 x 16 envelope in front of the support e-mail address.
QPixmap aboutSmallPicture();

// Window icon of the survey pages: a pen over a user figure with a blue shield, 16 to 48 px.
QIcon pageIcon();

// 48 x 48 portraits on a transparent background for the respondent page's header.
QPixmap femaleFigure();
QPixmap maleFigure();

} // namespace art
