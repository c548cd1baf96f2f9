#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

// Cuts a byte stream into lines: a line ends at LF, and one CR right before that LF is dropped. A line may
// hold at most MaxLineLength bytes before its LF (that CR included); a longer one puts the framer into a
// failed state for good, so that a peer can never make it buffer more than the limit plus the last chunk.
class TLineFramer
{
public:
    static constexpr qsizetype MaxLineLength = 16384;

    enum TFrameStatus { fsLine, fsNeedMore, fsTooLong };

    void Append(QByteArrayView bytes);
    // Appends what one read of at most maxBytes from device gives, read straight into the buffer.
    void AppendFrom(QIODevice &device, qint64 maxBytes);
    // Hands out the next complete line; NeedMore when none is complete yet, TooLong once the limit is broken.
    TFrameStatus TakeLine(QByteArray &line);

    bool Failed() const { return FFailed; }
    qsizetype BufferedBytes() const { return FBuffer.size() - FStart; }

private:
    TFrameStatus Fail();
    // Drops what was handed out, so that the buffer holds one partial line before new bytes.
    void Compact();

    QByteArray FBuffer;
    qsizetype FStart = 0;   // first byte not handed out yet
    qsizetype FScanned = 0; // bytes after FStart already known to hold no LF
    bool FFailed = false;
};
