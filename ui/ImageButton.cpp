#include "ImageButton.h"

#include <QMouseEvent>
#include <QPainter>

TImageButton::TImageButton(QWidget *parent) : QWidget(parent) { resize(105, 105); }

void TImageButton::SetEnabledPicture(const QImage &picture)
{
    FEnabledPicture = picture;
    update();
}

void TImageButton::SetTransparent(bool transparent) { FTransparent = transparent; }

void TImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, FEnabledPicture);
}

void TImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
