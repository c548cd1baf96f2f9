#include "WindowText.h"

#include <QTextCodec>

namespace
{
QTextCodec &cp1251()
{
    static QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
    return *codec;
}
} // namespace

QString toWindowText(const QByteArray &bytes)
{
    return cp1251().toUnicode(bytes);
}

QByteArray fromWindowText(const QString &text)
{
    return cp1251().fromUnicode(text);
}
