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

QByteArray OneLineOfTypedText(const QLineEdit &box)
{
    QString text = box.text();
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return FromWindowText(AsSentText(text));
}
