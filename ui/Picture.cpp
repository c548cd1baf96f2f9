#include "Picture.h"

#include <QPainter>

TPicture::TPicture(QObject *parent) : QObject(parent)
{
}

void TPicture::Assign(const QImage &graphic)
{
    FGraphic = graphic;
    BuildMasked();
    emit changed();
}

void TPicture::SetTransparent(bool transparent)
{
    if (FTransparent == transparent)
        return;
    FTransparent = transparent;
    BuildMasked();
}

bool TPicture::DrawsTransparently() const
{
    return !Empty() && (FTransparent || FGraphic.hasAlphaChannel());
}

void TPicture::BuildMasked()
{
    FMasked = QImage();
    if (!FTransparent || FGraphic.isNull() || FGraphic.hasAlphaChannel())
        return;
    FMasked = FGraphic.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = FMasked.pixel(0, FMasked.height() - 1) & RGB_MASK;
    for (int y = 0; y < FMasked.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(FMasked.scanLine(y));
        for (int x = 0; x < FMasked.width(); ++x)
            if ((line[x] & RGB_MASK) == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
}

void TPicture::Draw(QPainter &painter, const QRect &target) const
{
    if (Empty())
        return;
    painter.drawImage(target, FMasked.isNull() ? FGraphic : FMasked);
}
