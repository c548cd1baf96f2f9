#pragma once

class QLineEdit;

// Makes a box whose text goes to the peer show it as it will be sent: what Windows-1251 cannot hold turns
// into "?" as it is typed or pasted, not silently on the way out.
void ShowTypedTextAsSent(QLineEdit &box);
