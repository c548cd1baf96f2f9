#include "LineFramer.h"

void LineFramer::append(QByteArrayView bytes)
{
    if (m_failed || bytes.isEmpty())
        return;
    // Drop what was handed out before growing, so the buffer holds one partial line and the new chunk.
    if (m_start > 0) {
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
    m_buffer.append(bytes);
}

LineFramer::Status LineFramer::takeLine(QByteArray &line)
{
    if (m_failed)
        return Status::TooLong;
    const qsizetype end = m_buffer.indexOf('\n', m_start + m_scanned);
    if (end < 0) {
        m_scanned = m_buffer.size() - m_start;
        // Without its LF the line already has more bytes than allowed: there is no point in waiting.
        if (m_scanned > MaxLineLength)
            return fail();
        return Status::NeedMore;
    }
    qsizetype length = end - m_start;
    if (length > MaxLineLength)
        return fail();
    if (length > 0 && m_buffer.at(end - 1) == '\r')
        --length;
    line = m_buffer.sliced(m_start, length);
    m_start = end + 1;
    m_scanned = 0;
    if (m_start == m_buffer.size()) {
        m_buffer.resize(0); // keeps the allocation for the next chunk
        m_start = 0;
    }
    return Status::Line;
}

LineFramer::Status LineFramer::fail()
{
    m_failed = true;
    m_buffer = QByteArray();
    m_start = 0;
    m_scanned = 0;
    return Status::TooLong;
}
