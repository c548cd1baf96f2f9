/*
 * Plays a UPnP router over HTTP on loopback, for a client that fetches the device description and
 * then sends SOAP actions. Serve gathers the bytes of a connection until a request is complete,
 * and Answer sends it on by its target: the description goes out whole or through Stream in an
 * awkward form, and an action goes to Control. Control records the call, picks a failure or a
 * result and keeps the table of mappings. The settings, mappings and records are shared with the
 * test, perhaps across threads, and guarded by FLock. Each answer closes its connection.
 */
#include "FakeRouter.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace
{

// Also the namespace of the answers in Control, so it must match the service type in the
// description below.
const QByteArray ServiceType = "urn:schemas-upnp-org:service:WANIPConnection:1";

// The smallest device tree miniupnpc takes for a router: it wants the WANCommonInterfaceConfig service to
// call the device an IGD, and the WANIPConnection service for the port mapping itself.
const QByteArray DescriptionXml = R"(<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0">
<specVersion><major>1</major><minor>0</minor></specVersion>
<device>
<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>
<friendlyName>Fake router</friendlyName>
<deviceList><device>
<deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>
<serviceList><service>
<serviceType>urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1</serviceType>
<serviceId>urn:upnp-org:serviceId:WANCommonIFC1</serviceId>
<controlURL>/ctl/CmnIfCfg</controlURL><eventSubURL>/evt/CmnIfCfg</eventSubURL><SCPDURL>/WANCfg.xml</SCPDURL>
</service></serviceList>
<deviceList><device>
<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>
<serviceList><service>
<serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>
<serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId>
<controlURL>/ctl/IPConn</controlURL><eventSubURL>/evt/IPConn</eventSubURL><SCPDURL>/WANIPCn.xml</SCPDURL>
</service></serviceList>
</device></deviceList>
</device></deviceList>
</device>
</root>
)";

QByteArray Envelope(const QByteArray &body)
{
    return R"(<?xml version="1.0"?>)"
           R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" )"
           R"(s:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><s:Body>)" +
           body + "</s:Body></s:Envelope>";
}

// The length counts the bytes of the body, so text must already be UTF-8 here.
QByteArray HttpAnswer(const QByteArray &status, const QByteArray &body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The arguments of a SOAP action, by element name without namespace.
QHash<QString, QString> Arguments(const QByteArray &body)
{
    // Envelope is at depth 1, Body at 2, the action at 3 and its arguments at 4. Broken XML ends
    // the loop, and the arguments read up to there are returned.
    QHash<QString, QString> arguments;
    QXmlStreamReader xml(body);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Envelope, Body, the action, then its arguments, each read whole up to its end.
        if (++depth == 4) {
            arguments.insert(xml.name().toString(), xml.readElementText());
            // readElementText has consumed the end tag, so the loop will not see it and the depth
            // has to drop here. Otherwise the second argument would count as depth 5 and be
            // missed.
            --depth;
        }
    }
    return arguments;
}

} // namespace

TFakeRouter::TFakeRouter(QObject *parent) : QObject(parent), FServer(new QTcpServer(this))
{
    connect(FServer, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so all of them are taken.
        while (QTcpSocket *socket = FServer->nextPendingConnection())
            Serve(socket);
    });
}

bool TFakeRouter::Listen()
{
    // Port 0 lets the system choose a free one, so DescriptionUrl is of use only after this call.
    return FServer->listen(QHostAddress::LocalHost, 0);
}

QString TFakeRouter::DescriptionUrl() const
{
    return QString("http://127.0.0.1:%1/rootDesc.xml").arg(FServer->serverPort());
}

void TFakeRouter::SetDescription(TDescription description)
{
    const QMutexLocker locker(&FLock);
    FDescription = description;
}

int TFakeRouter::DescriptionRequests() const
{
    const QMutexLocker locker(&FLock);
    return FDescriptionRequests;
}

void TFakeRouter::SetExternalAddress(const QString &address)
{
    const QMutexLocker locker(&FLock);
    FExternalAddress = address;
}

void TFakeRouter::SetConnectionStatus(const QString &status)
{
    const QMutexLocker locker(&FLock);
    FStatus = status;
}

void TFakeRouter::Fail(const QString &action, int code, const QString &description)
{
    const QMutexLocker locker(&FLock);
    // A second failure for the same action replaces the first. Code 0 means no failure in Control,
    // so inserting it lets the action succeed again.
    FFailures.insert(action, TFailure{code, description});
}

void TFakeRouter::Hold(const QString &action)
{
    const QMutexLocker locker(&FLock);
    FHeld.append(action);
}

void TFakeRouter::SetMapping(int externalPort, const QString &internalClient)
{
    const QMutexLocker locker(&FLock);
    FMappings.insert(externalPort, internalClient);
}

QString TFakeRouter::MappingOf(int externalPort) const
{
    const QMutexLocker locker(&FLock);
    // Empty when nobody holds the port, which Control also takes to mean a free port.
    return FMappings.value(externalPort);
}

QList<TFakeRouter::TCall> TFakeRouter::CallsOf(const QString &action) const
{
    const QMutexLocker locker(&FLock);
    QList<TCall> calls;
    for (const TCall &call : FCalls) {
        if (call.Action == action)
            calls.append(call);
    }
    return calls;
}

void TFakeRouter::Serve(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // By now the socket is half destroyed, so the pointer serves just as a key. Without the
    // removal, a later socket at the same address could inherit leftover bytes.
    connect(socket, &QObject::destroyed, this, [this, socket] { FPending.remove(socket); });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        // A request may arrive in several pieces, each with its own readyRead, so the bytes are
        // kept per socket until it is whole.
        QByteArray &request = FPending[socket];
        request += socket->readAll();
        const qsizetype headerEnd = request.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Stays 0 for a request without the header, such as a GET, which is then complete at the
        // blank line.
        qsizetype length = 0;
        for (const QByteArray &line : request.left(headerEnd).split('\n')) {
            if (line.trimmed().toLower().startsWith("content-length:"))
                length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        // The 4 is the blank line's "\r\n\r\n". With the headers ending at 200 and a body of 300
        // bytes, the request is complete at 504.
        if (request.size() < headerEnd + 4 + length)
            return;
        // Copied out and cleared before Answer, so that the buffer is already empty for whatever
        // comes next on the socket.
        const QByteArray complete = request;
        request.clear();
        Answer(socket, complete);
    });
}

void TFakeRouter::Answer(QTcpSocket *socket, const QByteArray &request)
{
    const qsizetype headerEnd = request.indexOf("\r\n\r\n");
    const QByteArray head = request.left(headerEnd);
    const QByteArray body = request.mid(headerEnd + 4);
    // The second word of "GET /rootDesc.xml HTTP/1.1". A line without one gives an empty target
    // and ends in the 404 below.
    const QByteArray target = head.split(' ').value(1);
    QByteArray answer;
    if (head.startsWith("GET ") && target == "/rootDesc.xml") {
        TDescription description = TDescription::dsWhole;
        {
            // The lock covers just the counter and the copy, so it is not held while the
            // description is sent. Requests count whatever form the answer takes.
            const QMutexLocker locker(&FLock);
            ++FDescriptionRequests;
            description = FDescription;
        }
        if (description != TDescription::dsWhole) {
            // Stream writes and closes the socket by itself, partly after this function has
            // returned, so the common ending below must not run.
            Stream(socket, description);
            return;
        }
        answer = HttpAnswer("200 OK", DescriptionXml);
    } else if (head.startsWith("POST ") && target == "/ctl/IPConn") {
        QString action;
        for (const QByteArray &line : head.split('\n')) {
            if (line.trimmed().toLower().startsWith("soapaction:"))
                action = QString::fromLatin1(line.mid(line.indexOf('#') + 1)).remove('"').trimmed();
        }
        // Held over the whole of Control, which reads and changes the shared tables without
        // locking; QMutex is not recursive by default, so Control must not lock it again.
        const QMutexLocker locker(&FLock);
        answer = Control(action, body);
        // Tested after Control, so a held action is recorded and takes effect, for instance as a
        // new mapping, while the client waits on an open connection without an answer.
        if (FHeld.contains(action))
            return;
    } else {
        answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    socket->write(answer);
    // Waits for the queued bytes to go out before closing; the disconnected signal then deletes
    // the socket.
    socket->disconnectFromHost();
}

// Writes only as fast as the other end reads, so that the fake itself never holds more than a few chunks: the
// test measures the memory of the process it shares with the mapper.
void TFakeRouter::Stream(QTcpSocket *socket, TDescription description)
{
    if (description == TDescription::dsTrickling) {
        // Shared because the timer's function runs long after this one has returned.
        auto answer = std::make_shared<QByteArray>(HttpAnswer("200 OK", DescriptionXml));
        // A child of the socket, so it stops when the client hangs up and the socket is deleted.
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket, answer, timer] {
            // One byte per tick: the answer is correct and the connection is never idle for long,
            // but the whole takes its length times TrickleMs.
            socket->write(answer->left(1));
            answer->remove(0, 1);
            if (answer->isEmpty()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(TrickleMs);
        return;
    }
    if (description == TDescription::dsChunked) {
        QByteArray chunks = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n"
                            "Transfer-Encoding: chunked\r\n\r\n";
        // The whole description in pieces of up to 300 bytes, each headed by its size in
        // hexadecimal: 300 is written as 12c. The chunk of size 0 after the loop marks the end.
        for (qsizetype at = 0; at < DescriptionXml.size(); at += 300) {
            const QByteArray piece = DescriptionXml.mid(at, 300);
            chunks += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
        socket->write(chunks + "0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // What remains are the answers too large to build in memory: one without end, in chunks, and
    // one of HugeSize bytes that announces its length.
    const bool chunked = description == TDescription::dsEndless;
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n";
    if (description == TDescription::dsHugeSized)
        head += "Content-Length: " + QByteArray::number(HugeSize) + "\r\n";
    if (chunked)
        head += "Transfer-Encoding: chunked\r\n";
    socket->write(head + "\r\n");
    const QByteArray padding(16 * 1024, ' ');
    // 16384 spaces make a chunk headed "4000".
    const QByteArray piece =
        chunked ? QByteArray::number(padding.size(), 16) + "\r\n" + padding + "\r\n" : padding;
    // Bytes still to send. -1 stands for no end: it is never counted down, so it cannot reach 0.
    auto left = std::make_shared<qint64>(chunked ? -1 : HugeSize);
    const auto feed = [socket, piece, left] {
        // Stops once four pieces are waiting in the socket. bytesWritten calls this again when
        // some have gone, so a client that stops reading also stops the feed.
        while (socket->bytesToWrite() < 4 * piece.size() && *left != 0) {
            socket->write(piece);
            // Held at 0, since a negative rest would read as endless: 10000 - 16384 gives 0, not
            // -6384.
            if (*left > 0)
                *left = std::max<qint64>(0, *left - piece.size());
        }
        // Closes only after the last piece has left the buffer.
        if (*left == 0 && socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, feed);
    feed();
}

// The caller must hold FLock. A call is recorded before it is judged, so CallsOf lists the failed
// ones too.
QByteArray TFakeRouter::Control(const QString &action, const QByteArray &body)
{
    const QHash<QString, QString> arguments = Arguments(body);
    TCall call;
    call.Action = action;
    call.Protocol = arguments.value("NewProtocol");
    call.ExternalPort = arguments.value("NewExternalPort").toInt();
    call.InternalPort = arguments.value("NewInternalPort").toInt();
    call.InternalClient = arguments.value("NewInternalClient");
    // -1 shows that the request named no lease, which differs from a lease of 0.
    call.Lease = arguments.value("NewLeaseDuration", "-1").toInt();
    FCalls.append(call);

    // An action without a set failure yields code 0. A failure set by the test comes before the
    // conflicts found below.
    TFailure failure = FFailures.value(action);
    const bool tcp = call.Protocol == "TCP";
    // The table holds TCP mappings alone, so a UDP call finds no holder: adding succeeds without
    // an entry, and asking for or deleting one ends in error 714.
    const QString holder = tcp ? FMappings.value(call.ExternalPort) : QString();
    // The port belongs to another client. The client that holds it may add the mapping again, as
    // it does to renew a lease.
    if (failure.Code == 0 && action == "AddPortMapping" && !holder.isEmpty() && holder != call.InternalClient)
        failure = TFailure{718, "ConflictInMappingEntry"};
    if (failure.Code == 0 && (action == "GetSpecificPortMappingEntry" || action == "DeletePortMapping") &&
        holder.isEmpty())
        failure = TFailure{714, "NoSuchEntryInArray"};
    if (failure.Code != 0) {
        return HttpAnswer(
            "500 Internal Server Error",
            Envelope("<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring>"
                     "<detail><UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>" +
                     QByteArray::number(failure.Code) + "</errorCode><errorDescription>" +
                     failure.Description.toUtf8() + "</errorDescription></UPnPError></detail></s:Fault>"));
    }
    // Stays empty for an action without results, and also for one not known here, which is
    // answered as a success. The table keeps no inside port, so a queried entry reports the
    // outside port for both.
    QByteArray values;
    if (action == "GetStatusInfo")
        values = "<NewConnectionStatus>" + FStatus.toUtf8() +
                 "</NewConnectionStatus><NewLastConnectionError>ERROR_NONE</NewLastConnectionError>"
                 "<NewUptime>1000</NewUptime>";
    else if (action == "GetExternalIPAddress")
        values = "<NewExternalIPAddress>" + FExternalAddress.toUtf8() + "</NewExternalIPAddress>";
    else if (action == "AddPortMapping" && tcp)
        FMappings.insert(call.ExternalPort, call.InternalClient);
    else if (action == "DeletePortMapping")
        FMappings.remove(call.ExternalPort);
    else if (action == "GetSpecificPortMappingEntry")
        values = "<NewInternalPort>" + QByteArray::number(call.ExternalPort) +
                 "</NewInternalPort><NewInternalClient>" + FMappings.value(call.ExternalPort).toUtf8() +
                 "</NewInternalClient><NewEnabled>1</NewEnabled><NewPortMappingDescription>Tavolk"
                 "</NewPortMappingDescription><NewLeaseDuration>3600</NewLeaseDuration>";
    // SOAP names the result after the action: AddPortMapping is answered by
    // AddPortMappingResponse.
    const QByteArray name = action.toUtf8() + "Response";
    return HttpAnswer("200 OK", Envelope("<u:" + name + " xmlns:u=\"" + ServiceType + "\">" + values +
                                         "</u:" + name + ">"));
}
