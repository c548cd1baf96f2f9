#pragma once

#include <QList>
#include <QMutex>
#include <QObject>

class QUdpSocket;

// A NAT-PMP gateway on 127.0.0.1. The protocol fixes its port (5351), so a test binds it only where that port
// is free on loopback, and skips otherwise. Like the UPnP router it may run on a thread of its own.
class TFakeNatPmp : public QObject
{
    Q_OBJECT

public:
    struct TCall {
        // 0 for the external address, 1 for a UDP and 2 for a TCP mapping.
        int Opcode = 0;
        int InternalPort = 0;
        int ExternalPort = 0;
        quint32 Lifetime = 0;
    };

    static constexpr quint16 Port = 5351;

    explicit TFakeNatPmp(QObject *parent = nullptr);

    bool Listen();
    // Mapping requests answer this result code, e.g. 2 (not authorized); 0 grants them.
    void SetMappingResult(quint16 result);
    // What the external address request answers, as dotted IPv4.
    void SetExternalAddress(const QString &address);
    // Mapping requests are recorded but never answered, as if the answers were lost; removals are answered.
    void SetMappingAnswersLost(bool lost);
    // The outside port granted instead of the one asked; 0 grants the one asked.
    void SetOfferedPort(quint16 port);

    QList<TCall> Calls() const;

private:
    void Answer();

    QUdpSocket *FSocket = nullptr;
    mutable QMutex FLock;
    quint16 FMappingResult = 0;
    quint16 FOfferedPort = 0;
    bool FMappingAnswersLost = false;
    // 81.2.69.160, a public-looking address.
    quint32 FExternalAddress = (81u << 24) | (2u << 16) | (69u << 8) | 160u;
    QList<TCall> FCalls;
};
