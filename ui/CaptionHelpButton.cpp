/*
 * Paints a small push button by hand from palette colours and leaves the press, release and click
 * logic to QAbstractButton. The constructor and the size hint share one design size, while
 * painting measures the current rectangle. The held and enabled states are read afresh on each
 * paint and pick the edge colours, the glyph's offset and its look.
 */
#include "CaptionHelpButton.h"

#include <QPainter>

TCaptionHelpButton::TCaptionHelpButton(QWidget *parent) : QAbstractButton(parent)
{
    // A title-bar button never takes the keyboard focus; the window gives it the tooltip that names F1.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Справка"));
    resize(DesignGeometry.size());
}

QSize TCaptionHelpButton::sizeHint() const
{
    return DesignGeometry.size();
}

// The classic 3D caption button: a two-pixel raised edge (sunken while held) around the face, and the
// glyph one pixel down and right while held.
void TCaptionHelpButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &colours = palette();
    const QRect box = rect();
    painter.fillRect(box, colours.color(QPalette::Button));

    const bool sunken = isDown();
    // The first two lines stop a pixel short of the far corners, which go to the bottomRight
    // colour: at 16 × 14 the top line covers x 0 to 14, the right line x 15.
    const auto edge = [&](const QRect &r, const QColor &topLeft, const QColor &bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
        painter.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    const QRect outer = box;
    const QRect inner = box.adjusted(1, 1, -1, -1);
    if (sunken) {
        edge(outer, colours.color(QPalette::Shadow), colours.color(QPalette::Light));
        edge(inner, colours.color(QPalette::Dark), colours.color(QPalette::Midlight));
    } else {
        edge(outer, colours.color(QPalette::Midlight), colours.color(QPalette::Shadow));
        edge(inner, colours.color(QPalette::Light), colours.color(QPalette::Dark));
    }

    QFont glyphFont;
    glyphFont.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    // 11 pixels at the design height of 14; the floor keeps the size positive in a very low
    // button.
    glyphFont.setPixelSize(qMax(8, box.height() - 3));
    glyphFont.setBold(true);
    painter.setFont(glyphFont);
    QRect glyph = box.adjusted(2, 2, -2, -2);
    if (sunken)
        glyph.translate(1, 1);
    const QString mark = QStringLiteral("?");
    if (isEnabled()) {
        painter.setPen(colours.color(QPalette::Active, QPalette::ButtonText));
        painter.drawText(glyph, Qt::AlignCenter, mark);
    } else {
        // Engraved look: the light copy goes first, so the dark glyph covers it where they
        // overlap.
        painter.setPen(colours.color(QPalette::Light));
        painter.drawText(glyph.translated(1, 1), Qt::AlignCenter, mark);
        painter.setPen(colours.color(QPalette::Dark));
        painter.drawText(glyph, Qt::AlignCenter, mark);
    }
}
