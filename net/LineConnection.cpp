#include "LineConnection.h"

#include "ProtocolError.h"

namespace
{

const QByteArray LineEnd = "\r\n";

// An answer with "code-" on every line but the last, which gets "code ". A message is cut at any line break
// so that nothing it holds can reach the wire as a line of its own.
QByteArray errorAnswer(const QByteArray &code, const QByteArray &message)
{
    QByteArray normalized = message;
    normalized.replace("\r\n", "\n").replace('\r', '\n');
    const QByteArrayList lines = normalized.split('\n');
    QByteArray answer;
    for (qsizetype i = 0; i < lines.size(); ++i)
        answer += code + (i + 1 < lines.size() ? "-" : " ") + lines.at(i) + LineEnd;
    return answer;
}

} // namespace

LineConnection::LineConnection(CommandTable commands, QObject *parent)
    : QObject(parent), m_commands(std::move(commands))
{
}

LineConnection::~LineConnection() = default;

void LineConnection::writeLine(QByteArrayView text)
{
    if (!m_open)
        throw ProtocolError(ProtocolMessages::ConnectionClosed);
    if (text.contains('\r') || text.contains('\n'))
        throw ProtocolError("A line to send holds a line break.");
    QByteArray bytes;
    bytes.reserve(text.size() + LineEnd.size());
    bytes.append(text).append(LineEnd);
    sendBytes(bytes);
}

void LineConnection::close()
{
    if (!m_open)
        return;
    m_open = false;
    closeTransport();
    emit closed();
    finish();
}

void LineConnection::transportEnded()
{
    if (!m_open)
        return;
    m_open = false;
    emit peerClosed();
    finish();
}

void LineConnection::finish()
{
    if (m_endReported)
        return;
    m_endReported = true;
    emit ended();
}

void LineConnection::receive(QByteArrayView bytes)
{
    if (!m_open)
        return;
    m_framer.append(bytes);
    QByteArray line;
    while (m_open) {
        switch (m_framer.takeLine(line)) {
        case LineFramer::Status::NeedMore:
            return;
        case LineFramer::Status::TooLong:
            m_open = false;
            closeTransport();
            emit readFailed(ProtocolMessages::LineTooLong);
            finish();
            return;
        case LineFramer::Status::Line:
            handleLine(line);
            break;
        }
    }
}

void LineConnection::handleLine(const QByteArray &line)
{
    emit lineReceived(line);
    if (line.isEmpty() || !m_open)
        return;
    QByteArray parameterText;
    if (const CommandEntry *entry = m_commands.find(line, &parameterText)) {
        dispatch(*entry, line, parameterText);
        return;
    }
    if (m_commands.answersUnknownLines())
        tryWrite("400-Unknown Command" + LineEnd + "400 " + line + LineEnd);
}

void LineConnection::dispatch(const CommandEntry &entry, const QByteArray &line,
                              const QByteArray &parameterText)
{
    // The table belongs to this connection and never changes, and a connection is only ever deleted later
    // from the event loop, so the entry outlives its handler whatever the handler does.
    const CommandEntry &matched = entry;
    QByteArray answer;
    try {
        if (matched.handler)
            matched.handler(Command{CommandTable::splitParameters(parameterText), parameterText, line, this});
        answer = matched.answer + LineEnd;
    } catch (const ProtocolError &error) {
        answer = errorAnswer("500", error.message());
    } catch (const std::exception &error) {
        answer = errorAnswer("500", QByteArray(error.what()));
    }
    // A handler that closed the connection (the creator's QUIT) leaves its answer unsent, and reading ends.
    tryWrite(answer);
    if (matched.closesAfterAnswer)
        close();
}

bool LineConnection::tryWrite(const QByteArray &lines)
{
    if (!m_open)
        return false;
    try {
        sendBytes(lines);
        return true;
    } catch (const ProtocolError &) {
        return false;
    }
}
