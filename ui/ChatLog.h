#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <deque>

class TChatView;

// The chat log under the board, oldest line first. Lines go into the view in batches, one edit each: on the
// next pass of the event loop, or during a flood at most once a frame (FlushInterval), so that a peer
// flooding the chat costs one layout a frame and not one a line. Lines wait as Windows-1251 bytes, one
// character a byte, and only those shown are decoded. The log keeps at most MaxLines blocks (a line, or each
// part of a long one) and MaxCharacters characters of text, more than a player ever scrolls back through. The
// oldest lines go first, and past MaxCharacters half the text goes at once: a document that drops a little
// from its front on every pass copies its whole text again and again to reclaim the room.
class TChatLog final : public QObject
{
public:
    static constexpr int MaxLines = 10000;
    static constexpr qsizetype MaxCharacters = 2 * 1024 * 1024;
    // What is left of the text when MaxCharacters would be passed.
    static constexpr qsizetype KeptCharacters = MaxCharacters / 2;
    // The most that waits for a pass: the view takes it in a millisecond or two, so typing stays live while
    // a peer floods the chat. Older lines waiting past MaxPendingCharacters are dropped unseen (64 KiB is
    // some 800 rows of the log), and one line in their place says how many; once MaxPendingLines wait, the
    // view takes them on the next pass.
    static constexpr qsizetype MaxPendingCharacters = 64 * 1024;
    static constexpr int MaxPendingLines = 500;
    static constexpr std::chrono::milliseconds FlushInterval{16};

    explicit TChatLog(TChatView &view);

    // One line of Windows-1251 text, shown on the next pass of the event loop after what was added before
    // it.
    void Add(const QByteArray &line);
    // Shows at once what was added; the player's own line does not wait.
    void Flush();

    // The line that stands where lines were dropped unseen.
    static QString SkippedNotice(qint64 lines);

private:
    void DropOldestShown(int blocks, qsizetype characters);

    TChatView &FView;
    std::deque<QByteArray> FPending;
    qsizetype FPendingCharacters = 0;
    bool FFlushQueued = false;
    qint64 FDroppedLines = 0;
    QTimer FFlushTimer;
    QElapsedTimer FLastFlush;
};
