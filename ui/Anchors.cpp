/*
 * Fits a control's design rectangle to a resized parent by solving each axis separately with the
 * same routine.
 */
#include "Anchors.h"

namespace
{
// Start and length of a control along one axis.
struct TSpan {
    int Start;
    int Length;
};

TSpan AnchoredSpan(int start, int length, int designParent, int parent, bool nearEdge, bool farEdge)
{
    // Negative when the parent shrinks, which shortens the control or pulls it back.
    const int grown = parent - designParent;
    if (nearEdge && farEdge)
        return {start, length + grown};
    if (farEdge)
        return {start + grown, length};
    if (nearEdge)
        return {start, length};
    // Held in 64 bits so the product below cannot overflow int. Start 10, length 21, parent 100 to
    // 200: centre 20 becomes 40, so the start is 30.
    const long long designCentre = start + length / 2;
    const int centre = designParent > 0 ? static_cast<int>(designCentre * parent / designParent) : start;
    return {centre - length / 2, length};
}
} // namespace

QRect AnchoredRect(const QRect &design, const QSize &designParent, const QSize &parent, TAnchors anchors)
{
    const TSpan x = AnchoredSpan(design.x(), design.width(), designParent.width(), parent.width(),
                                 anchors & akLeft, anchors & akRight);
    const TSpan y = AnchoredSpan(design.y(), design.height(), designParent.height(), parent.height(),
                                 anchors & akTop, anchors & akBottom);
    return QRect(x.Start, y.Start, x.Length, y.Length);
}
