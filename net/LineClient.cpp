#include "LineClient.h"

#include "ProtocolError.h"
#include "TcpLineConnection.h"
#include "TypedAddress.h"

#include <QNetworkInterface>
#include <QTcpSocket>

#include <algorithm>
#include <iterator>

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

TLineClient::TFailure FailureOf(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return TLineClient::TFailure::cfRefused;
    case QAbstractSocket::HostNotFoundError:
        return TLineClient::TFailure::cfHostNotFound;
    case QAbstractSocket::SocketTimeoutError:
        return TLineClient::TFailure::cfTimedOut;
    default: // NetworkError (no route, host unreachable) above all; no other tells the player more
        return TLineClient::TFailure::cfUnreachable;
    }
}

// A link-local address (fe80::/10) exists once per link, so it means nothing without the interface of
// this machine it is reached through; the system would try it without one and fail in ways that read as
// "refused".
bool LacksInterface(const QHostAddress &address)
{
    if (address.protocol() != QAbstractSocket::IPv6Protocol || !address.isLinkLocal())
        return false;
    const QString scope = address.scopeId();
    if (scope.isEmpty())
        return true;
    bool isNumber = false;
    const int index = scope.toInt(&isNumber);
    if (isNumber)
        return QNetworkInterface::interfaceNameFromIndex(index).isEmpty();
    return QNetworkInterface::interfaceIndexFromName(scope) == 0;
}

} // namespace

TLineClient::TLineClient(const TCommandHandlers &handlers, QObject *parent)
    : QObject(parent), FCommands(TCommandTable::JoinerTable(handlers))
{
    FLookup = [this](const QString &name, std::function<void(THostLookup::TAnswer)> done) {
        THostLookup::Start(name, this, std::move(done));
    };
    FConnectTimer.setSingleShot(true);
    connect(&FConnectTimer, &QTimer::timeout, this,
            [this] { ConnectFailedWith(ProtocolMessages::ConnectTimedOut, TFailure::cfTimedOut); });
    FRoundTimer.setSingleShot(true);
    connect(&FRoundTimer, &QTimer::timeout, this, &TLineClient::StartRound);
    FNextAddressTimer.setSingleShot(true);
    FNextAddressTimer.setTimerType(Qt::PreciseTimer);
    connect(&FNextAddressTimer, &QTimer::timeout, this, [this] {
        if (FNextAddress < FAddresses.size())
            ConnectNext();
    });
    FGreetingTimer.setSingleShot(true);
    connect(&FGreetingTimer, &QTimer::timeout, this, [this] {
        // Several connections made: only a greeting tells which one a creator serves.
        if (FConnected.size() == 1)
            SocketConnected(FConnected.first());
    });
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
    FConnecting = true;
    FPort = port;
    FAddresses.clear();
    FNextAddress = 0;
    FSawTimeout = false;
    FSawRefusal = false;
    FRoundFloor = FirstRoundFloor;
    FConnectTimer.start(timeLimit);
    const TTypedAddress typed = TTypedAddress::Read(host);
    if (typed.PortTyped && typed.Port != port) {
        // Reported from the event loop, as every other failure is.
        const int attempt = ++FAttempt;
        QTimer::singleShot(0, this, [this, attempt, port] {
            if (attempt == FAttempt)
                ConnectFailedWith("The game always uses port " + QByteArray::number(port) + ".",
                                  TFailure::cfOtherPort);
        });
        return;
    }
    const QString &name = typed.Host;
    QHostAddress literal;
    if (literal.setAddress(name)) {
        TryAddresses({THostLookup::TOutcome::loFound, {literal}});
        return;
    }
    const int attempt = ++FAttempt;
    FLookup(name, [this, attempt](const THostLookup::TAnswer &answer) {
        if (attempt == FAttempt && FConnecting)
            TryAddresses(answer);
    });
}

void TLineClient::TryAddresses(const THostLookup::TAnswer &answer)
{
    if (answer.Addresses.isEmpty()) {
        if (answer.Outcome == THostLookup::TOutcome::loNoAnswer)
            ConnectFailedWith("No answer from the name server", TFailure::cfNoNameServer);
        else
            ConnectFailedWith("Host not found", TFailure::cfHostNotFound);
        return;
    }
    FAddresses.clear();
    std::copy_if(answer.Addresses.begin(), answer.Addresses.end(), std::back_inserter(FAddresses),
                 [](const QHostAddress &address) { return !LacksInterface(address); });
    if (FAddresses.isEmpty()) {
        ConnectFailedWith("No such network interface", TFailure::cfNoInterface);
        return;
    }
    StartRound();
}

void TLineClient::StartRound()
{
    FNextAddress = 0;
    FRoundStarted.start();
    ConnectNext();
}

void TLineClient::ConnectNext()
{
    auto *socket = FSocketFactory ? FSocketFactory() : new QTcpSocket;
    socket->setParent(this);
    FSockets.append(socket);
    connect(socket, &QTcpSocket::connected, this, [this, socket] { AttemptConnected(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { SocketFailed(socket); });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadGreeting(socket); });
    if (FNextAddress + 1 < FAddresses.size())
        FNextAddressTimer.start(NextAddressDelay);
    socket->connectToHost(FAddresses.at(FNextAddress++), FPort);
}

// Two addresses of one name often reach the same creator, which serves the connection it accepted first and
// turns the other away. So the winner is the attempt the creator greets, not the first connection made;
// nothing is written on an attempt before it wins, so that a loser closed before its greeting costs no
// creator its game.
void TLineClient::AttemptConnected(QTcpSocket *socket)
{
    FConnected.append(socket);
    FNextAddressTimer.stop();
    if (FSockets.size() == 1) {
        SocketConnected(socket);
        return;
    }
    if (FConnected.size() == 1)
        FGreetingTimer.start(GreetingWait);
    ReadGreeting(socket);
}

void TLineClient::ReadGreeting(QTcpSocket *socket)
{
    if (!FConnected.contains(socket))
        return;
    const QByteArray buffered = socket->peek(socket->bytesAvailable());
    QByteArray first;
    for (const QByteArray &line : buffered.split('\n')) {
        if (!line.trimmed().isEmpty()) {
            first = line;
            break;
        }
    }
    if (first.isEmpty() || !buffered.contains(first + '\n'))
        return;
    // Turned away while another attempt may still be the game: only the last one standing reports it.
    if (first.trimmed().startsWith("300") && FSockets.size() > 1) {
        DropAttempt(socket);
        TakeLoneConnection();
        return;
    }
    SocketConnected(socket);
}

// The only attempt left that has made its connection is taken without waiting for a greeting.
void TLineClient::TakeLoneConnection()
{
    if (FSockets.size() == 1 && FConnected.size() == 1)
        SocketConnected(FConnected.first());
}

void TLineClient::SocketFailed(QTcpSocket *socket)
{
    if (!FSockets.contains(socket))
        return;
    const QAbstractSocket::SocketError error = socket->error();
    const QByteArray message = socket->errorString().toUtf8();
    DropAttempt(socket);
    if (error == QAbstractSocket::SocketTimeoutError)
        FSawTimeout = true;
    if (error == QAbstractSocket::ConnectionRefusedError) {
        FSawRefusal = true;
        FRefusal = message;
    }
    if (!FConnected.isEmpty()) {
        TakeLoneConnection();
        return;
    }
    if (FNextAddress < FAddresses.size()) {
        // A failure need not wait for the next address's turn.
        FNextAddressTimer.stop();
        ConnectNext();
        return;
    }
    if (FSockets.isEmpty())
        EndRound(error, message);
}

void TLineClient::EndRound(QAbstractSocket::SocketError error, const QByteArray &message)
{
    // A creator whose SYNs are dropped times out in the system long before the program's limit; every
    // address gets another go until that limit ends the connect. Once one has timed out, the others may
    // fail at once (the network is down, nothing listens yet): the floor keeps that from becoming a loop.
    if (FSawTimeout) {
        const auto spent = std::chrono::milliseconds(FRoundStarted.elapsed());
        FRoundTimer.start(std::max(FRoundFloor - spent, std::chrono::milliseconds(0)));
        FRoundFloor = std::min(FRoundFloor * 2, LongestRoundFloor);
        return;
    }
    if (FSawRefusal)
        ConnectFailedWith(FRefusal, TFailure::cfRefused);
    else
        ConnectFailedWith(message, FailureOf(error));
}

void TLineClient::Abort()
{
    FConnecting = false;
    ++FAttempt;
    FConnectTimer.stop();
    FRoundTimer.stop();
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

void TLineClient::SocketConnected(QTcpSocket *socket)
{
    FConnecting = false;
    FConnectTimer.stop();
    FNextAddressTimer.stop();
    FGreetingTimer.stop();
    FSockets.removeOne(socket);
    FConnected.removeOne(socket);
    DropSocket();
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
            emit connectFailed(QByteArray(error.what()), TFailure::cfOther);
            return;
        }
    }
    emit connected();
    if (FConnection == connection)
        connection->StartReading();
}

void TLineClient::ConnectFailedWith(const QByteArray &message, TFailure reason)
{
    if (!FConnecting)
        return;
    FConnecting = false;
    ++FAttempt;
    FConnectTimer.stop();
    FRoundTimer.stop();
    DropSocket();
    emit connectFailed(message, reason);
}

// Drops every attempt still under way.
void TLineClient::DropSocket()
{
    FNextAddressTimer.stop();
    FGreetingTimer.stop();
    while (!FSockets.isEmpty())
        DropAttempt(FSockets.first());
}

void TLineClient::DropAttempt(QTcpSocket *socket)
{
    FSockets.removeOne(socket);
    FConnected.removeOne(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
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
