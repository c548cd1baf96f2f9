#include "Starfield.h"

#include <QPainter>

TStarfield::TStarfield(QWidget *parent) : QWidget(parent) {}

void TStarfield::SetActive(bool active) { FActive = active; }

void TStarfield::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
