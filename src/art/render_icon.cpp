// Build-time tool: likozor_render_icon <input.svg> <size | WIDTHxHEIGHT> <output.png>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    // QCoreApplication is enough here, as painting on a QImage needs no window system.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // A plain size such as 48 gives one part, which first() and last() both return, so the picture
    // is square; 362x236 gives two. With a wrong argument count the list stays empty, both flags
    // stay false and the usage message follows.
    const QStringList sides = args.size() == 4 ? args.at(2).split(u'x') : QStringList();
    bool widthOk = false;
    bool heightOk = false;
    const int width = sides.isEmpty() ? 0 : sides.first().toInt(&widthOk);
    const int height = sides.isEmpty() ? 0 : sides.last().toInt(&heightOk);
    if (sides.size() > 2 || !widthOk || !heightOk || width <= 0 || height <= 0) {
        std::fputs("usage: likozor_render_icon <input.svg> <size | WIDTHxHEIGHT> <output.png>\n",
                   stderr);
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the drawing may leave some of them untouched.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // Painting has to end before the image is saved.
    painter.end();
    if (!image.save(args.at(3), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args.at(3)));
        return 1;
    }
    return 0;
}
