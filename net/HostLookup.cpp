/*
 * Resolves a host name on a detached thread and hands the answer to the receiver's event loop.
 * Start copies the current resolver, converts the name and launches the thread, which posts the
 * result if the receiver still exists. One mutex guards the process-wide resolver, another, made
 * per lookup, guards the receiver pointer.
 */
#include "HostLookup.h"

#include <QMetaObject>
#include <QObject>
#include <QUrl>

#include <memory>
#include <mutex>
#include <thread>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#endif

namespace
{

std::mutex ResolverMutex;

// Returns an unguarded reference, so callers hold ResolverMutex while they use it.
THostLookup::TResolver &Resolver()
{
    static THostLookup::TResolver resolver = &THostLookup::SystemResolve;
    return resolver;
}

// What the lookup's thread shares with the receiver's: the receiver's destruction and the thread's answer
// are ordered by the mutex, so the answer is posted to a live receiver or not at all.
struct TShared {
    std::mutex Mutex;
    QObject *Receiver = nullptr;
};

} // namespace

THostLookup::TResolver THostLookup::SetResolver(TResolver resolver)
{
    const std::lock_guard lock(ResolverMutex);
    return std::exchange(Resolver(), std::move(resolver));
}

void THostLookup::Start(const QString &name, QObject *receiver, std::function<void(TAnswer)> done)
{
    auto shared = std::make_shared<TShared>();
    shared->Receiver = receiver;
    // The captured shared_ptr keeps the state alive for whichever side finishes last.
    QObject::connect(receiver, &QObject::destroyed, [shared] {
        const std::lock_guard lock(shared->Mutex);
        shared->Receiver = nullptr;
    });
    // Copied under the lock and called outside it: a slow lookup does not block SetResolver, and a
    // replacement leaves lookups already started alone.
    TResolver resolver;
    {
        const std::lock_guard lock(ResolverMutex);
        resolver = Resolver();
    }
    // toAce gives an empty result for a name it cannot convert; the resolver then gets the plain
    // UTF-8 bytes.
    QByteArray ace = QUrl::toAce(name);
    if (ace.isEmpty())
        ace = name.toUtf8();
    std::thread([shared, resolver = std::move(resolver), ace, done = std::move(done)]() mutable {
        // Runs before the mutex is taken, so a receiver destroyed meanwhile does not wait for the
        // name server.
        TAnswer answer = resolver(ace);
        const std::lock_guard lock(shared->Mutex);
        if (shared->Receiver)
            QMetaObject::invokeMethod(
                shared->Receiver, [done = std::move(done), answer = std::move(answer)] { done(answer); },
                Qt::QueuedConnection);
    }).detach();
}

THostLookup::TAnswer THostLookup::SystemResolve(const QByteArray &name)
{
    TAnswer answer;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type getaddrinfo may list the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int result = getaddrinfo(name.constData(), nullptr, &hints, &found);
    if (result != 0) {
        switch (result) {
        case EAI_NONAME:
        case EAI_FAIL:
#ifdef EAI_NODATA
        case EAI_NODATA:
#endif
            answer.Outcome = TOutcome::loNoSuchName;
            break;
        default: // EAI_AGAIN above all: the name server did not answer, or none could be reached
            answer.Outcome = TOutcome::loNoAnswer;
            break;
        }
        return answer;
    }
    for (const addrinfo *node = found; node; node = node->ai_next) {
        QHostAddress address;
        // Another address family leaves address null, and the next test drops it. Repeats are
        // dropped too, the first keeping its place: A, B, A becomes A, B.
        if (node->ai_family == AF_INET || node->ai_family == AF_INET6)
            address.setAddress(node->ai_addr);
        if (!address.isNull() && !answer.Addresses.contains(address))
            answer.Addresses.append(address);
    }
    freeaddrinfo(found);
    // A successful call that gave no usable address counts as a name without one.
    answer.Outcome = answer.Addresses.isEmpty() ? TOutcome::loNoSuchName : TOutcome::loFound;
    return answer;
}
