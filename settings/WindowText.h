#pragma once

#include <QByteArray>
#include <QString>

// Text from the peer and the settings file is Windows-1251 bytes; these two convert at the window's edge.
QString ToWindowText(const QByteArray &bytes);
QByteArray FromWindowText(const QString &text);

// The earlier spellings, for the main window and the session tests until they take the names above.
inline QString toWindowText(const QByteArray &bytes)
{
    return ToWindowText(bytes);
}
inline QByteArray fromWindowText(const QString &text)
{
    return FromWindowText(text);
}
