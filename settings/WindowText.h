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

// Typed text as the peer will get it: accents typed as separate marks joined to their letters where
// Windows-1251 has the joined letter, and every character it cannot hold as "?". Shown in the box that
// holds it, so that nothing changes between what the player reads and what goes out.
QString AsSentText(const QString &typed);
