#pragma once

#include <QByteArray>
#include <QString>

// Text from the peer and the settings file is Windows-1251 bytes; these two convert at the window's edge.
QString ToWindowText(const QByteArray &bytes);
QByteArray FromWindowText(const QString &text);
