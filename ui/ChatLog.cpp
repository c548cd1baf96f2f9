#include "ChatLog.h"

#include "ChatView.h"
#include "WindowText.h"

#include <QMetaObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

TChatLog::TChatLog(TChatView &view) : QObject(&view), FView(view)
{
    // The view drops lines past the cap by itself too, whoever appends them.
    FView.setMaximumBlockCount(MaxLines);
    FFlushTimer.setSingleShot(true);
    connect(&FFlushTimer, &QTimer::timeout, this, &TChatLog::Flush);
}

void TChatLog::Add(const QByteArray &line)
{
    FPending.push_back(line);
    FPendingCharacters += line.size() + 1;
    // Lines that would be dropped as soon as they were shown are dropped now: a flood between two passes
    // holds no more than the log itself.
    while (FPending.size() > 1 &&
           (FPending.size() > std::size_t(MaxLines) || FPendingCharacters > MaxPendingCharacters)) {
        FPendingCharacters -= FPending.front().size() + 1;
        FPending.pop_front();
        ++FDroppedLines;
    }
    // A line after a quiet spell shows on the next pass; during a flood the view takes its lines every
    // FlushInterval, or on the next pass once MaxPendingLines wait.
    const bool full = FPending.size() >= std::size_t(MaxPendingLines);
    if (FFlushQueued || (FFlushTimer.isActive() && !full))
        return;
    const qint64 wait = full || !FLastFlush.isValid() ? 0 : FlushInterval.count() - FLastFlush.elapsed();
    if (wait > 0) {
        FFlushTimer.start(std::chrono::milliseconds(wait));
        return;
    }
    FFlushTimer.stop();
    FFlushQueued = true;
    QMetaObject::invokeMethod(this, &TChatLog::Flush, Qt::QueuedConnection);
}

void TChatLog::Flush()
{
    FFlushQueued = false;
    FFlushTimer.stop();
    if (FPending.empty())
        return;
    FLastFlush.start();
    std::deque<QString> lines;
    qsizetype characters = FPendingCharacters;
    if (FDroppedLines > 0) {
        // What is shown stays; the gap after it is told, so the log never reads as if nothing was missed.
        lines.push_back(SkippedNotice(std::exchange(FDroppedLines, 0)));
        characters += lines.back().size() + 1;
    }
    int blocks = static_cast<int>(lines.size());
    for (const QByteArray &line : FPending) {
        lines.push_back(OneLineOfPeerText(line));
        blocks += TChatView::BlockCount(lines.back());
    }
    DropOldestShown(blocks, characters);
    FView.AppendLines(lines);
    FPending.clear();
    FPendingCharacters = 0;
}

QString TChatLog::SkippedNotice(qint64 lines)
{
    // Russian agrees the verb and the noun with the number: 1, 21 строка; 2-4, 22-24 строки; else строк.
    const qint64 lastTwo = lines % 100, last = lines % 10;
    if (last == 1 && lastTwo != 11)
        return QStringLiteral("… пропущена %1 строка").arg(lines);
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return QStringLiteral("… пропущено %1 строки").arg(lines);
    return QStringLiteral("… пропущено %1 строк").arg(lines);
}

// Makes room for blocks and characters more at the front of the view, in one edit: the oldest blocks past
// MaxLines, and when the text would pass MaxCharacters, as many as leave it KeptCharacters. A line goes as a
// whole.
void TChatLog::DropOldestShown(int blocks, qsizetype characters)
{
    QTextDocument &document = *FView.document();
    if (document.isEmpty())
        return;
    int keptBlocks = document.blockCount();
    qsizetype keptCharacters = document.characterCount();
    const qsizetype characterLimit =
        keptCharacters + characters > MaxCharacters ? KeptCharacters : MaxCharacters;
    QTextBlock firstKept = document.firstBlock();
    while (firstKept.isValid() &&
           (keptBlocks + blocks > MaxLines || keptCharacters + characters > characterLimit ||
            TChatView::IsContinuation(firstKept))) {
        --keptBlocks;
        keptCharacters -= firstKept.length();
        firstKept = firstKept.next();
    }
    if (firstKept == document.firstBlock())
        return;
    // Inside an edit block the cursor does not lay out the blocks it is moved to.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    if (firstKept.isValid())
        cursor.setPosition(firstKept.position(), QTextCursor::KeepAnchor);
    else
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    // The first block keeps the state of the block it was, not of the line now at the front.
    document.firstBlock().setUserState(-1);
}
