/*
 * Both directions share one codec, and the other two functions chain these conversions.
 */
#include "WindowText.h"

#include <QTextCodec>

namespace
{
QTextCodec &Cp1251()
{
    // Looked up on first use; Qt owns the codec.
    static QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
    return *codec;
}
} // namespace

QString ToWindowText(const QByteArray &bytes)
{
    return Cp1251().toUnicode(bytes);
}

QString OneLineOfPeerText(const QByteArray &bytes)
{
    return ToWindowText(bytes).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

QByteArray FromWindowText(const QString &text)
{
    return Cp1251().fromUnicode(text);
}

QString AsSentText(const QString &typed)
{
    // Composing first turns и plus U+0306 into й, which survives the round trip.
    return ToWindowText(FromWindowText(typed.normalized(QString::NormalizationForm_C)));
}
