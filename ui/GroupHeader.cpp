#include "GroupHeader.h"

#include <QEvent>
#include <QPainter>

TGroupHeader::TGroupHeader(const QString &caption, QWidget *parent) : QWidget(parent), FCaption(caption) {}

void TGroupHeader::SetCaption(const QString &caption)
{
    FCaption = caption;
    update();
}

void TGroupHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignCenter, FCaption);
}

void TGroupHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}
