/*
 * Gathers received bytes in one buffer and cuts lines from its front on demand. TakeLine only
 * moves FStart forward, and the next append removes the consumed bytes. Callers repeat TakeLine
 * until it stops returning fsLine, since one chunk may hold several lines.
 */
#include "LineFramer.h"

#include <QIODevice>

void TLineFramer::Append(QByteArrayView bytes)
{
    if (FFailed || bytes.isEmpty())
        return;
    Compact();
    FBuffer.append(bytes);
}

void TLineFramer::AppendFrom(QIODevice &device, qint64 maxBytes)
{
    if (FFailed || maxBytes <= 0)
        return;
    Compact();
    const qsizetype kept = FBuffer.size();
    FBuffer.resize(kept + maxBytes);
    const qint64 read = device.read(FBuffer.data() + kept, maxBytes);
    // A failed read gives -1, counted here as zero, so the buffer shrinks back to its kept bytes.
    FBuffer.resize(kept + qMax<qint64>(read, 0));
}

void TLineFramer::Compact()
{
    if (FStart > 0) {
        FBuffer.remove(0, FStart);
        FStart = 0;
    }
}

TLineFramer::TFrameStatus TLineFramer::TakeLine(QByteArray &line)
{
    if (FFailed)
        return fsTooLong;
    const qsizetype end = FBuffer.indexOf('\n', FStart + FScanned);
    if (end < 0) {
        // Counted from FStart, so Compact leaves it valid: after "abc" it is 3, and the next
        // search begins at the fourth byte.
        FScanned = FBuffer.size() - FStart;
        // Without its LF the line already has more bytes than allowed: there is no point in waiting.
        if (FScanned > MaxLineLength)
            return Fail();
        return fsNeedMore;
    }
    qsizetype length = end - FStart;
    if (length > MaxLineLength)
        return Fail();
    if (length > 0 && FBuffer.at(end - 1) == '\r')
        --length;
    line = FBuffer.sliced(FStart, length);
    FStart = end + 1;
    FScanned = 0;
    if (FStart == FBuffer.size()) {
        FBuffer.resize(0); // keeps the allocation for the next chunk
        FStart = 0;
    }
    return fsLine;
}

TLineFramer::TFrameStatus TLineFramer::Fail()
{
    FFailed = true;
    FBuffer = QByteArray();
    FStart = 0;
    FScanned = 0;
    return fsTooLong;
}
