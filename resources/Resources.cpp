#include "Resources.h"

namespace {
std::vector<QImage> plainGlyphs(int size)
{
    const QColor colours[] = {QColor(0xF4, 0x43, 0x43), QColor(0x62, 0x83, 0xDB), QColor(0xF4, 0xDC, 0xDC),
                              QColor(0xC5, 0xCB, 0xDB)};
    std::vector<QImage> images;
    for (const QColor &c : colours) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(c);
        images.push_back(image);
    }
    return images;
}
} // namespace

const TImageList &ilBig()
{
    static const TImageList list(plainGlyphs(16));
    return list;
}

const TImageList &ilSmall()
{
    static const TImageList list(plainGlyphs(3));
    return list;
}

QImage ShowLastTurnPicture()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QIcon AppIcon() { return QIcon(); }
