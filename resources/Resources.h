#pragma once

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <vector>

// A list of equally sized glyphs, each drawn through its mask: a pixel with alpha 0 is masked and
// leaves whatever lies under it visible; every other pixel is opaque.
class TImageList
{
public:
    TImageList() = default;
    explicit TImageList(std::vector<QImage> images) : FImages(std::move(images)) {}
    int Count() const { return static_cast<int>(FImages.size()); }
    const QImage &Image(int index) const { return FImages.at(index); }
    void Draw(QPainter &painter, int x, int y, int index) const
    {
        painter.drawImage(x, y, FImages.at(index));
    }

private:
    std::vector<QImage> FImages;
};

// 16 x 16 glyphs of the board view: red, blue, scored red, scored blue.
const TImageList &ilBig();
// 3 x 3 glyphs of the overview map, in the same order.
const TImageList &ilSmall();
// The picture of the show-last-move button: 16 x 16, 24 bits per pixel, red on white; the white
// bottom-left pixel makes white the colour a transparent drawing leaves out.
QImage ShowLastTurnPicture();
// The window icon: one 48 x 48 image, 32 bits per pixel.
QImage AppIconImage();
QIcon AppIcon();
