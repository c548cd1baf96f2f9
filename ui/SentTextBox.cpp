#include "SentTextBox.h"

#include "WindowText.h"

#include <QLineEdit>

void ShowTypedTextAsSent(QLineEdit &box)
{
    QObject::connect(&box, &QLineEdit::textEdited, &box, [&box](const QString &typed) {
        const QString sent = AsSentText(typed);
        if (sent == typed)
            return;
        // The cursor stays after what was typed before it, which may have become shorter.
        const int cursor = static_cast<int>(AsSentText(typed.left(box.cursorPosition())).size());
        box.setText(sent);
        box.setCursorPosition(cursor);
    });
}
