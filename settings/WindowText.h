#pragma once

#include <QByteArray>
#include <QString>

// Text from the peer and the settings file is Windows-1251 bytes; these two convert at the window's edge.
QString toWindowText(const QByteArray &bytes);
QByteArray fromWindowText(const QString &text);
