#pragma once

#include <QObject>
#include <QString>

#include <deque>

class QPlainTextEdit;

// The chat log under the board, oldest line first. Lines added during one pass of the event loop go into the
// view together on the next pass, as one edit, so that a peer flooding the chat costs one layout a pass and
// not one a line. The log keeps at most MaxLines lines and MaxCharacters characters of text (Windows-1251
// text from the peer is one character a byte), more than a player ever scrolls back through; the oldest
// lines go first, all of a pass's surplus in one edit, since a document dropped from the front one line at
// a time moves its whole text each time.
class TChatLog final : public QObject
{
public:
    static constexpr int MaxLines = 10000;
    static constexpr qsizetype MaxCharacters = 1024 * 1024;

    explicit TChatLog(QPlainTextEdit &view);

    // One line of plain text, shown on the next pass of the event loop after what was added before it.
    void Add(const QString &line);
    // Shows at once what was added; the player's own line does not wait.
    void Flush();

private:
    void DropOldestShown(int lines, qsizetype characters);

    QPlainTextEdit &FView;
    std::deque<QString> FPending;
    qsizetype FPendingCharacters = 0;
    bool FFlushPosted = false;
};
