#pragma once

#include <QByteArray>
#include <QString>

// Text from the peer and the settings file is Windows-1251 bytes; these two convert at the window's edge.
QString ToWindowText(const QByteArray &bytes);
QByteArray FromWindowText(const QString &text);

// The peer's bytes as one line of window text. Only the CR right before the LF ends a line on the wire; one
// inside the peer's text would otherwise start a new line, in the chat log one that seems to come from
// someone else, so it is shown as a blank.
QString OneLineOfPeerText(const QByteArray &bytes);
