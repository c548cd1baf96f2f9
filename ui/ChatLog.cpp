#include "ChatLog.h"

#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

TChatLog::TChatLog(QPlainTextEdit &view) : QObject(&view), FView(view)
{
    // The view drops lines past the cap by itself too, whoever appends them.
    FView.setMaximumBlockCount(MaxLines);
    FFlushTimer.setSingleShot(true);
    connect(&FFlushTimer, &QTimer::timeout, this, &TChatLog::Flush);
}

void TChatLog::Add(const QString &line)
{
    FPending.push_back(line);
    FPendingCharacters += line.size() + 1;
    // Lines that would be dropped as soon as they were shown are dropped now: a flood between two passes
    // holds no more than the log itself.
    while (FPending.size() > 1 &&
           (FPending.size() > std::size_t(MaxLines) || FPendingCharacters > MaxPendingCharacters)) {
        FPendingCharacters -= FPending.front().size() + 1;
        FPending.pop_front();
        // What the view shows is older still: kept, it would leave a gap in the log.
        FShownSuperseded = true;
    }
    if (std::exchange(FFlushPosted, true))
        return;
    // A line after a quiet spell shows on the next pass; during a flood the view takes its lines every
    // FlushInterval, since laying out the newest line alone can take milliseconds.
    const qint64 wait = FLastFlush.isValid() ? FlushInterval.count() - FLastFlush.elapsed() : 0;
    if (wait > 0)
        FFlushTimer.start(std::chrono::milliseconds(wait));
    else
        QMetaObject::invokeMethod(this, &TChatLog::Flush, Qt::QueuedConnection);
}

void TChatLog::Flush()
{
    FFlushPosted = false;
    FFlushTimer.stop();
    if (FPending.empty())
        return;
    FLastFlush.start();
    DropOldestShown(int(FPending.size()), FPendingCharacters, std::exchange(FShownSuperseded, false));
    QString text;
    text.reserve(FPendingCharacters);
    for (const QString &line : FPending) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += line;
    }
    FPending.clear();
    FPendingCharacters = 0;
    // One block per line: the lines hold no line breaks of their own, and the view scrolls to the newest when
    // it showed the end before.
    FView.appendPlainText(text);
}

// Makes room for lines and characters more at the front of the view, in one edit: the oldest lines past
// MaxLines, and when the text would pass MaxCharacters, as many as leave it KeptCharacters; all of them when
// lines newer than these were dropped before they were shown.
void TChatLog::DropOldestShown(int lines, qsizetype characters, bool all)
{
    QTextDocument &document = *FView.document();
    if (document.isEmpty())
        return;
    int keptLines = document.blockCount();
    qsizetype keptCharacters = document.characterCount();
    const qsizetype characterLimit =
        keptCharacters + characters > MaxCharacters ? KeptCharacters : MaxCharacters;
    QTextBlock firstKept = document.firstBlock();
    while (firstKept.isValid() &&
           (all || keptLines + lines > MaxLines || keptCharacters + characters > characterLimit)) {
        --keptLines;
        keptCharacters -= firstKept.length();
        firstKept = firstKept.next();
    }
    if (firstKept == document.firstBlock())
        return;
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::Start);
    if (firstKept.isValid())
        cursor.setPosition(firstKept.position(), QTextCursor::KeepAnchor);
    else
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}
