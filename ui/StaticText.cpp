#include "StaticText.h"

#include <QPainter>

TStaticText::TStaticText(const QString &text, QWidget *parent) : QWidget(parent), FText(text) {}

void TStaticText::SetText(const QString &text)
{
    FText = text;
    update();
}

void TStaticText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FText);
}
