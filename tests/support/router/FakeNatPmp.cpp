/*
 * Answers NAT-PMP requests on a UDP socket and records them for the test. Each readyRead leads to
 * Answer, which reads every waiting datagram, builds the reply from the configured values and
 * notes the call. The setters and Calls may run on another thread than Answer, so all of them take
 * FLock. Listen has to succeed before any request can arrive.
 */
#include "FakeNatPmp.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>

namespace
{

// The seconds since the gateway started, which a client uses to notice a restarted router.
constexpr quint32 Epoch = 1000;

// The protocol sends the high byte first: 5351 becomes 0x14, 0xE7.
void Append16(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value >> 8)).append(char(value & 0xff));
}

void Append32(QByteArray &bytes, quint32 value)
{
    Append16(bytes, quint16(value >> 16));
    Append16(bytes, quint16(value & 0xffff));
}

} // namespace

TFakeNatPmp::TFakeNatPmp(QObject *parent) : QObject(parent), FSocket(new QUdpSocket(this))
{
    connect(FSocket, &QUdpSocket::readyRead, this, &TFakeNatPmp::Answer);
}

bool TFakeNatPmp::Listen()
{
    return FSocket->bind(QHostAddress::LocalHost, Port);
}

void TFakeNatPmp::SetMappingResult(quint16 result)
{
    const QMutexLocker locker(&FLock);
    FMappingResult = result;
}

void TFakeNatPmp::SetExternalAddress(const QString &address)
{
    const QMutexLocker locker(&FLock);
    // The number is in host order, and Append32 puts it in network order. Text that is no IPv4
    // address gives 0.
    FExternalAddress = QHostAddress(address).toIPv4Address();
}

void TFakeNatPmp::SetMappingAnswersLost(bool lost)
{
    const QMutexLocker locker(&FLock);
    FMappingAnswersLost = lost;
}

void TFakeNatPmp::SetOfferedPort(quint16 port)
{
    const QMutexLocker locker(&FLock);
    FOfferedPort = port;
}

QList<TFakeNatPmp::TCall> TFakeNatPmp::Calls() const
{
    const QMutexLocker locker(&FLock);
    return FCalls;
}

void TFakeNatPmp::Answer()
{
    const QMutexLocker locker(&FLock);
    while (FSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FSocket->receiveDatagram();
        const QByteArray request = datagram.data();
        // Too short for a version and an opcode, or a version other than 0: dropped without a
        // record.
        if (request.size() < 2 || request.at(0) != 0)
            continue;
        const auto *bytes = reinterpret_cast<const uchar *>(request.constData());
        TCall call;
        call.Opcode = bytes[1];
        QByteArray answer;
        // A reply carries version 0 and the opcode plus 128, so a TCP mapping request, 2, is
        // answered with 130.
        answer.append(char(0)).append(char(128 + call.Opcode));
        if (call.Opcode == 0) {
            Append16(answer, 0);
            Append32(answer, Epoch);
            Append32(answer, FExternalAddress);
        } else if (request.size() >= 12) {
            call.InternalPort = qFromBigEndian<quint16>(bytes + 4);
            call.ExternalPort = qFromBigEndian<quint16>(bytes + 6);
            call.Lifetime = qFromBigEndian<quint32>(bytes + 8);
            // Lifetime 0 asks for removal, which succeeds whatever result is set for mappings and
            // answers with outside port 0.
            const bool removal = call.Lifetime == 0;
            Append16(answer, removal ? 0 : FMappingResult);
            Append32(answer, Epoch);
            Append16(answer, quint16(call.InternalPort));
            Append16(answer, removal ? 0 : (FOfferedPort ? FOfferedPort : quint16(call.ExternalPort)));
            Append32(answer, call.Lifetime);
        } else {
            // A mapping request shorter than 12 bytes is neither recorded nor answered.
            continue;
        }
        // Recorded before the check for lost answers, so the test still sees the request.
        FCalls.append(call);
        if (FMappingAnswersLost && call.Opcode != 0 && call.Lifetime != 0)
            continue;
        FSocket->writeDatagram(answer, datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}
