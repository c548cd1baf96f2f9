#pragma once

#include <QByteArray>

class QLineEdit;

// Makes a box whose text goes to the peer show it as it will be sent: what Windows-1251 cannot hold turns
// into "?" as it is typed or pasted, not silently on the way out.
void ShowTypedTextAsSent(QLineEdit &box);

// The box's text as it goes to the peer, in Windows-1251. A line break pasted into a box would end the line
// on the wire early and leave the rest for the peer to take as a command of its own; it counts as a blank,
// as it does in the name the settings file keeps.
QByteArray OneLineOfTypedText(const QLineEdit &box);
