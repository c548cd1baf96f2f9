#include "LineClient.h"

#include "ProtocolError.h"
#include "TcpLineConnection.h"

#include <QTcpSocket>

namespace
{

QByteArray trimmedBlanks(const QByteArray &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && line.at(start) == ' ')
        ++start;
    while (end > start && line.at(end - 1) == ' ')
        --end;
    return line.sliced(start, end - start);
}

bool endsAnswer(const QByteArray &line)
{
    return line.size() < 4 || line.at(3) == ' ';
}

} // namespace

LineClient::LineClient(const CommandHandlers &handlers, QObject *parent)
    : QObject(parent), m_commands(CommandTable::joinerTable(handlers))
{
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this,
            [this] { connectFailedWith(ProtocolMessages::ConnectTimedOut); });
}

LineClient::~LineClient()
{
    abort();
}

void LineClient::connectToHost(const QString &host, quint16 port, std::chrono::milliseconds timeLimit)
{
    if (isConnecting() || isConnected())
        throw ProtocolError("Already connected.");
    dropConnection();
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &LineClient::socketConnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this,
            [this, socket = m_socket] { connectFailedWith(socket->errorString().toUtf8()); });
    m_connectTimer.start(timeLimit);
    m_socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

void LineClient::abort()
{
    m_connectTimer.stop();
    dropSocket();
    m_waiting = false;
    if (m_connection) {
        m_connection->blockSignals(true);
        m_connection->close();
    }
    dropConnection();
}

bool LineClient::isConnected() const
{
    return m_connection && m_connection->isOpen();
}

LineConnection *LineClient::connection() const
{
    return m_connection;
}

void LineClient::writeLine(QByteArrayView text)
{
    if (!m_connection)
        throw ProtocolError(ProtocolMessages::ConnectionClosed);
    m_connection->writeLine(text);
}

void LineClient::close()
{
    if (m_connection)
        m_connection->close();
}

void LineClient::sendAndWait(QByteArrayView command)
{
    if (m_waiting)
        throw ProtocolError("Already waiting for an answer.");
    writeLine(command);
    m_answer.clear();
    m_waiting = true;
}

void LineClient::socketConnected()
{
    m_connectTimer.stop();
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    auto *connection = new TcpLineConnection(socket, m_commands, this, this);
    m_connection = connection;
    connect(connection, &LineConnection::lineReceived, this, &LineClient::collectAnswerLine);
    connect(connection, &LineConnection::closed, this, &LineClient::disconnected);
    connect(connection, &LineConnection::peerClosed, this, &LineClient::peerClosed);
    connect(connection, &LineConnection::readFailed, this, &LineClient::readFailed);
    connect(connection, &LineConnection::ended, this, &LineClient::connectionEnded);
    if (m_connectedHandler) {
        try {
            m_connectedHandler(*connection);
        } catch (const std::exception &error) {
            connection->blockSignals(true);
            connection->close();
            dropConnection();
            emit connectFailed(QByteArray(error.what()));
            return;
        }
    }
    emit connected();
    if (m_connection == connection)
        connection->startReading();
}

void LineClient::connectFailedWith(const QByteArray &message)
{
    if (!m_socket)
        return;
    m_connectTimer.stop();
    dropSocket();
    emit connectFailed(message);
}

void LineClient::dropSocket()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}

void LineClient::dropConnection()
{
    if (m_connection) {
        m_connection->disconnect(this);
        m_connection->deleteLater();
    }
    m_connection = nullptr;
}

void LineClient::collectAnswerLine(const QByteArray &line)
{
    if (!m_waiting)
        return;
    if (m_answer.isEmpty()) {
        const QByteArray first = trimmedBlanks(line);
        if (first.isEmpty())
            return;
        m_answer.append(first);
    } else {
        m_answer.append(line);
    }
    if (endsAnswer(m_answer.last())) {
        m_waiting = false;
        emit answerReceived(std::exchange(m_answer, {}));
    }
}

void LineClient::connectionEnded()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_answer.clear();
    emit waitFailed(ProtocolMessages::ConnectionClosed);
}
