#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Cuts a byte stream into lines: a line ends at LF, and one CR right before that LF is dropped. A line may
// hold at most MaxLineLength bytes before its LF (that CR included); a longer one puts the framer into a
// failed state for good, so that a peer can never make it buffer more than the limit plus the last chunk.
class LineFramer
{
public:
    static constexpr qsizetype MaxLineLength = 16384;

    enum class Status { Line, NeedMore, TooLong };

    void append(QByteArrayView bytes);
    // Hands out the next complete line; NeedMore when none is complete yet, TooLong once the limit is broken.
    Status takeLine(QByteArray &line);

    bool failed() const { return m_failed; }
    qsizetype bufferedBytes() const { return m_buffer.size() - m_start; }

private:
    Status fail();

    QByteArray m_buffer;
    qsizetype m_start = 0;   // first byte not handed out yet
    qsizetype m_scanned = 0; // bytes after m_start already known to hold no LF
    bool m_failed = false;
};
