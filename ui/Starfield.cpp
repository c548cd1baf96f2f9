#include "Starfield.h"

#include <QDateTime>
#include <QPainter>

namespace
{
quint32 seedFromClock()
{
    return static_cast<quint32>(QDateTime::currentMSecsSinceEpoch());
}
} // namespace

TStarfield::TStarfield(QWidget *parent) : QWidget(parent), FSeedSource(seedFromClock)
{
    // The frame covers the whole field, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FTimer.setInterval(FrameInterval);
    // One paint per tick: the animation costs the window nothing between ticks and never blocks it.
    connect(&FTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    BuildStars();
}

void TStarfield::SetActive(bool active)
{
    FActive = active;
    if (active)
        FTimer.start();
    else
        FTimer.stop();
}

void TStarfield::SetSeedSource(std::function<quint32()> seedSource)
{
    FSeedSource = seedSource ? std::move(seedSource) : seedFromClock;
    BuildStars();
}

void TStarfield::BuildStars()
{
    FBuiltSize = size();
    FRandom.seed(FSeedSource());
    FStars.assign(StarCount, TStar{});
    const int halfWidth = width() / 2;
    for (TStar &star : FStars) {
        PlaceAtRightEdge(star);
        // Spread out beyond the right edge, so that the stars come in one by one.
        if (halfWidth > 0)
            star.X += static_cast<int>(FRandom.bounded(halfWidth));
    }
}

void TStarfield::PlaceAtRightEdge(TStar &star)
{
    star.X = width();
    star.Y = height() > 0 ? static_cast<int>(FRandom.bounded(height())) : 0;
    star.Speed = 1 + static_cast<int>(FRandom.bounded(10));
    star.Grey = 120 + static_cast<int>(FRandom.bounded(120));
}

void TStarfield::DrawFrame()
{
    if (FFrame.size() != size())
        FFrame = QImage(size(), QImage::Format_RGB32);
    if (FFrame.isNull())
        return;
    FFrame.fill(palette().color(backgroundRole()));
    for (TStar &star : FStars) {
        if (star.X < width() && star.Y < height())
            FFrame.setPixel(star.X, star.Y, qRgb(star.Grey, star.Grey, star.Grey));
        star.X -= star.Speed;
        if (star.X < 0)
            PlaceAtRightEdge(star);
    }
}

void TStarfield::paintEvent(QPaintEvent *)
{
    // A hidden field hears of a new size only when it is shown or painted.
    if (size() != FBuiltSize)
        BuildStars();
    DrawFrame();
    QPainter painter(this);
    painter.drawImage(0, 0, FFrame);
}

void TStarfield::resizeEvent(QResizeEvent *event)
{
    if (size() != FBuiltSize)
        BuildStars();
    QWidget::resizeEvent(event);
}
