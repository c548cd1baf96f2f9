#include "LineClient.h"

#include "ProtocolError.h"
#include "TcpLineConnection.h"

#include <QTcpSocket>

namespace
{

QByteArray TrimmedBlanks(const QByteArray &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && line.at(start) == ' ')
        ++start;
    while (end > start && line.at(end - 1) == ' ')
        --end;
    return line.sliced(start, end - start);
}

bool EndsAnswer(const QByteArray &line)
{
    return line.size() < 4 || line.at(3) == ' ';
}

} // namespace

TLineClient::TLineClient(const TCommandHandlers &handlers, QObject *parent)
    : QObject(parent), FCommands(TCommandTable::JoinerTable(handlers))
{
    FConnectTimer.setSingleShot(true);
    connect(&FConnectTimer, &QTimer::timeout, this,
            [this] { ConnectFailedWith(ProtocolMessages::ConnectTimedOut); });
}

TLineClient::~TLineClient()
{
    Abort();
}

void TLineClient::ConnectToHost(const QString &host, quint16 port, std::chrono::milliseconds timeLimit)
{
    if (IsConnecting() || IsConnected())
        throw TProtocolError("Already connected.");
    DropConnection();
    FSocket = new QTcpSocket(this);
    connect(FSocket, &QTcpSocket::connected, this, &TLineClient::SocketConnected);
    connect(FSocket, &QTcpSocket::errorOccurred, this,
            [this, socket = FSocket] { ConnectFailedWith(socket->errorString().toUtf8()); });
    FConnectTimer.start(timeLimit);
    FSocket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

void TLineClient::Abort()
{
    FConnectTimer.stop();
    DropSocket();
    FWaiting = false;
    if (FConnection) {
        FConnection->blockSignals(true);
        FConnection->Close();
    }
    DropConnection();
}

bool TLineClient::IsConnected() const
{
    return FConnection && FConnection->IsOpen();
}

TLineConnection *TLineClient::Connection() const
{
    return FConnection;
}

void TLineClient::WriteLine(QByteArrayView text)
{
    if (!FConnection)
        throw TProtocolError(ProtocolMessages::ConnectionClosed);
    FConnection->WriteLine(text);
}

void TLineClient::Close()
{
    if (FConnection)
        FConnection->Close();
}

void TLineClient::SendAndWait(QByteArrayView command)
{
    if (FWaiting)
        throw TProtocolError("Already waiting for an answer.");
    WriteLine(command);
    FAnswer.clear();
    FWaiting = true;
}

void TLineClient::SocketConnected()
{
    FConnectTimer.stop();
    QTcpSocket *socket = FSocket;
    FSocket = nullptr;
    socket->disconnect(this);
    auto *connection = new TTcpLineConnection(socket, FCommands, this, this);
    FConnection = connection;
    connect(connection, &TLineConnection::lineReceived, this, &TLineClient::CollectAnswerLine);
    connect(connection, &TLineConnection::closed, this, &TLineClient::disconnected);
    connect(connection, &TLineConnection::peerClosed, this, &TLineClient::peerClosed);
    connect(connection, &TLineConnection::readFailed, this, &TLineClient::readFailed);
    connect(connection, &TLineConnection::ended, this, &TLineClient::ConnectionEnded);
    if (FConnectedHandler) {
        try {
            FConnectedHandler(*connection);
        } catch (const std::exception &error) {
            connection->blockSignals(true);
            connection->Close();
            DropConnection();
            emit connectFailed(QByteArray(error.what()));
            return;
        }
    }
    emit connected();
    if (FConnection == connection)
        connection->StartReading();
}

void TLineClient::ConnectFailedWith(const QByteArray &message)
{
    if (!FSocket)
        return;
    FConnectTimer.stop();
    DropSocket();
    emit connectFailed(message);
}

void TLineClient::DropSocket()
{
    if (!FSocket)
        return;
    FSocket->disconnect(this);
    FSocket->abort();
    FSocket->deleteLater();
    FSocket = nullptr;
}

void TLineClient::DropConnection()
{
    if (FConnection) {
        FConnection->disconnect(this);
        FConnection->deleteLater();
    }
    FConnection = nullptr;
}

void TLineClient::CollectAnswerLine(const QByteArray &line)
{
    if (!FWaiting)
        return;
    if (FAnswer.isEmpty()) {
        const QByteArray first = TrimmedBlanks(line);
        if (first.isEmpty())
            return;
        FAnswer.append(first);
    } else {
        FAnswer.append(line);
    }
    if (EndsAnswer(FAnswer.last())) {
        FWaiting = false;
        emit answerReceived(std::exchange(FAnswer, {}));
    }
}

void TLineClient::ConnectionEnded()
{
    if (!FWaiting)
        return;
    FWaiting = false;
    FAnswer.clear();
    emit waitFailed(ProtocolMessages::ConnectionClosed);
}
