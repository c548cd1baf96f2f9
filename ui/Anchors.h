#pragma once

#include <QRect>
#include <QSize>

// The edges of its parent that a control keeps its distance to when the parent is resized.
enum TAnchor : unsigned {
    akLeft = 1,
    akTop = 2,
    akRight = 4,
    akBottom = 8,
};
using TAnchors = unsigned;

// Where a control placed at `design` inside a parent of `designParent` goes inside a parent of `parent`.
// An axis anchored at both ends stretches; at one end it keeps that distance; at neither end the control
// keeps its size and its centre keeps its proportional place.
QRect AnchoredRect(const QRect &design, const QSize &designParent, const QSize &parent, TAnchors anchors);
