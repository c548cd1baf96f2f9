#include "StaticText.h"

#include <QPainter>
#include <QStyle>

TStaticText::TStaticText(const QString &text, QWidget *parent) : QWidget(parent), FText(text)
{
    // Font and palette are left unset, so both follow the parent (the waiting panel's bold font).
}

void TStaticText::SetText(const QString &text)
{
    FText = text;
    update();
}

void TStaticText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // Plain text: the flags carry no mnemonic or rich-text handling, and a line too long is cut off.
    style()->drawItemText(&painter, rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, palette(),
                          isEnabled(), FText, QPalette::WindowText);
}
