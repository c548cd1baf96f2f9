#pragma once

#include "WindowStateKeys.h"

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// The arithmetic between the window's client area and the window manager's frame around it. The stored
// normal rectangle holds the frame's top-left corner with the client area's width and height, so both the
// save and the restore go through the frame's margins as the window reports them at that moment.
namespace WindowFrame
{
// The part of the frame's top edge, the title bar, that must stay on a screen for the player to grab it:
// the frame's top margin but at least this tall (a frame not yet known has none), and this wide.
constexpr int GrabHeight = 20;
constexpr int GrabWidth = 100;

// The stored rectangle of a window whose client area is client inside a frame of these margins.
TWindowPlacement::TRect StoredRect(const QRect &client, const QMargins &frame);
// The client area that a stored frame position and client size give inside a frame of these margins.
QRect ClientRect(QPoint framePosition, QSize clientSize, const QMargins &frame);
// The outer frame of that window.
QRect FrameRect(QPoint framePosition, QSize clientSize, const QMargins &frame);

// Of the screens' available areas, the one the frame's title bar lies on most, or else the one closest to
// it; an empty rectangle when there is no area at all.
QRect NearestArea(const QList<QRect> &areas, const QRect &frame, int titleHeight);
// The frame's position moved as little as possible so that its title bar lies within area from top to
// bottom and with at least GrabWidth (or the whole width, when narrower) across it. The size is left as
// it is: a window larger than the area keeps its size and shows its top-left part.
QPoint ReachablePosition(const QRect &frame, int titleHeight, const QRect &area);
} // namespace WindowFrame
