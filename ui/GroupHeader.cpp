#include "GroupHeader.h"

#include <QEvent>
#include <QFontDatabase>
#include <QPainter>

TGroupHeader::TGroupHeader(const QString &caption, QWidget *parent) : QWidget(parent), FCaption(caption)
{
    setFont(CaptionFont());
    // Nothing but the caption and the bars is painted: the panel shows through everywhere else.
    setAutoFillBackground(false);
}

QFont TGroupHeader::CaptionFont()
{
    QFont font;
    if (QFontDatabase::families().contains(QStringLiteral("MS Sans Serif"))) {
        font.setFamily(QStringLiteral("MS Sans Serif"));
        font.setPointSize(8);
    } else {
        font.setFamily(QStringLiteral("Liberation Sans"));
        font.setPixelSize(11);
    }
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void TGroupHeader::SetCaption(const QString &caption)
{
    FCaption = caption;
    update();
}

void TGroupHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(FCaption);
    const int textHeight = metrics.height();
    const QRect textRect((width() - textWidth) / 2, (height() - textHeight) / 2, textWidth, textHeight);
    const int textMiddle = textRect.top() + textHeight / 2;

    // Both bars get the same length; with an odd leftover the extra pixel goes to the right-hand gap.
    const int barLength = (width() - textWidth) / 2 - BarGap;
    if (barLength > 0) {
        const int barTop = textMiddle - BarHeight / 2;
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        // A 1-pixel outline around a rectangle of w x h pixels is drawn by drawRect(x, y, w - 1, h - 1).
        painter.drawRect(0, barTop, barLength - 1, BarHeight - 1);
        painter.drawRect(width() - barLength, barTop, barLength - 1, BarHeight - 1);
    }

    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::Normal, QPalette::WindowText));
    } else {
        painter.setPen(palette().color(QPalette::Normal, QPalette::Light));
        painter.drawText(textRect.translated(1, 1), flags, FCaption);
        painter.setPen(palette().color(QPalette::Normal, QPalette::Dark));
    }
    painter.drawText(textRect, flags, FCaption);
}

void TGroupHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}
