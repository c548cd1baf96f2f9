// Writes the window icon, as the program paints it, to a PNG file: the desktop entry's icon is the
// same artwork as the title bar's, with no second copy to keep in step.
#include "Resources.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdio>

namespace
{
constexpr int IconSize = 48;
}

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    // Runs at install time, often without a display; it never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QImage image = AppIconImage();
    if (image.isNull() || image.size() != QSize(IconSize, IconSize)) {
        std::fprintf(stderr, "%s: the window icon is empty or not %d x %d\n", argv[0], IconSize, IconSize);
        return 1;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    if (!image.save(file, "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
