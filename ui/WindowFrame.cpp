#include "WindowFrame.h"

#include <algorithm>
#include <limits>

namespace WindowFrame
{
namespace
{
// The title bar's band along the frame's top edge.
QRect TitleBand(const QRect &frame, int titleHeight)
{
    return QRect(frame.topLeft(), QSize(frame.width(), std::clamp(titleHeight, GrabHeight, frame.height())));
}

qint64 DistanceSquared(const QRect &a, const QRect &b)
{
    const qint64 dx = std::max({qint64(0), qint64(b.left()) - a.right(), qint64(a.left()) - b.right()});
    const qint64 dy = std::max({qint64(0), qint64(b.top()) - a.bottom(), qint64(a.top()) - b.bottom()});
    return dx * dx + dy * dy;
}

qint64 Overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}
} // namespace

TWindowPlacement::TRect StoredRect(const QRect &client, const QMargins &frame)
{
    const std::int32_t left = client.x() - frame.left();
    const std::int32_t top = client.y() - frame.top();
    return {left, top, left + client.width(), top + client.height()};
}

QRect ClientRect(QPoint framePosition, QSize clientSize, const QMargins &frame)
{
    return QRect(framePosition + QPoint(frame.left(), frame.top()), clientSize);
}

QRect FrameRect(QPoint framePosition, QSize clientSize, const QMargins &frame)
{
    return QRect(framePosition, clientSize.grownBy(frame));
}

QRect NearestArea(const QList<QRect> &areas, const QRect &frame, int titleHeight)
{
    const QRect band = TitleBand(frame, titleHeight);
    QRect nearest;
    qint64 bestOverlap = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QRect &area : areas) {
        const qint64 overlap = Overlap(band, area);
        const qint64 distance = DistanceSquared(band, area);
        if (overlap > bestOverlap || (bestOverlap == 0 && overlap == 0 && distance < bestDistance)) {
            nearest = area;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    return nearest;
}

QPoint ReachablePosition(const QRect &frame, int titleHeight, const QRect &area)
{
    if (area.isEmpty())
        return frame.topLeft();
    const QRect band = TitleBand(frame, titleHeight);
    const int grab = std::min(frame.width(), GrabWidth);
    // Lower bounds win over upper ones, so that an area smaller than the band shows the band's top-left.
    const int left =
        std::max(area.left() + grab - frame.width(), std::min(frame.left(), area.right() + 1 - grab));
    const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - band.height()));
    return QPoint(left, top);
}
} // namespace WindowFrame
