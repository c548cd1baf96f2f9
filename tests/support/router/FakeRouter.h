#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A UPnP Internet Gateway Device on 127.0.0.1: serves its description and answers the WANIPConnection actions
// a port mapper sends, recording each one. It keeps a table of mappings as an IGD v1 router does: adding a
// port another machine holds fails with 718, and deleting takes any machine's mapping. It may run on a thread
// of its own, so that it still answers while the test's thread waits inside the mapper's destructor: its
// settings and record are shared under a lock.
class TFakeRouter : public QObject
{
    Q_OBJECT

public:
    // How the description is served: whole, or as a device that would fill the memory or hold the caller.
    enum class TDescription {
        dsWhole,
        dsChunked,     // the real description in chunks, as some routers send it
        dsHugeSized,   // 100 MB after a Content-Length that says so
        dsHugeUnsized, // 100 MB with no length, ended by closing
        dsEndless,     // chunks that never end
        dsTrickling,   // the real description, one byte every TrickleMs
    };
    static constexpr qint64 HugeSize = 100 * 1024 * 1024;
    static constexpr int TrickleMs = 200;

    struct TCall {
        QString Action;
        QString Protocol;
        int ExternalPort = 0;
        int InternalPort = 0;
        QString InternalClient;
        int Lease = -1;
    };

    explicit TFakeRouter(QObject *parent = nullptr);

    // Listens on a free loopback port.
    bool Listen();
    QString DescriptionUrl() const;

    void SetDescription(TDescription description);
    // The description requests received, whole or not.
    int DescriptionRequests() const;

    // What GetExternalIPAddress and GetStatusInfo answer.
    void SetExternalAddress(const QString &address);
    void SetConnectionStatus(const QString &status);
    // The action answers this UPnP error instead, e.g. 718 ConflictInMappingEntry.
    void Fail(const QString &action, int code, const QString &description);
    // The action is recorded and carried out but never answered, as by a router whose answer is lost.
    void Hold(const QString &action);
    // The TCP port now forwards to this internal client, as when another machine in the home took it.
    void SetMapping(int externalPort, const QString &internalClient);
    // The internal client TCP <externalPort> forwards to; empty when the port is not mapped.
    QString MappingOf(int externalPort) const;

    QList<TCall> CallsOf(const QString &action) const;

private:
    struct TFailure {
        int Code = 0;
        QString Description;
    };

    void Serve(QTcpSocket *socket);
    void Answer(QTcpSocket *socket, const QByteArray &request);
    void Stream(QTcpSocket *socket, TDescription description);
    // Called with FLock held.
    QByteArray Control(const QString &action, const QByteArray &body);

    QTcpServer *FServer = nullptr;
    mutable QMutex FLock;
    QString FExternalAddress = "81.2.69.160";
    QString FStatus = "Connected";
    TDescription FDescription = TDescription::dsWhole;
    int FDescriptionRequests = 0;
    QHash<QString, TFailure> FFailures;
    QStringList FHeld;
    QList<TCall> FCalls;
    // TCP mappings: the internal client by external port.
    QHash<int, QString> FMappings;
    QHash<QTcpSocket *, QByteArray> FPending;
};
