#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>

class QObject;

// Looks host names up with the system's resolver, each lookup on a thread of its own that nothing ever
// waits for. A name server that does not answer keeps the resolver busy for ten seconds and more; Qt's own
// lookups run in a pool that the program's exit waits for, so a join abandoned at "Выход" held the closed
// window's process alive that long. Here the exit simply leaves the thread behind.
class THostLookup
{
public:
    enum class TOutcome {
        loFound,
        loNoSuchName, // the name server answered: the name has no address
        loNoAnswer,   // no name server answered: the network is down, or the server is
    };
    struct TAnswer {
        TOutcome Outcome = TOutcome::loNoSuchName;
        QList<QHostAddress> Addresses;
    };
    // The blocking part, run on the lookup's thread with the name in its ASCII (IDNA) form.
    using TResolver = std::function<TAnswer(const QByteArray &name)>;

    // Starts looking name up; done runs on receiver's thread with the answer, unless receiver is gone by
    // then.
    static void Start(const QString &name, QObject *receiver, std::function<void(TAnswer)> done);
    // The system's resolver (getaddrinfo), addresses in the order it prefers them.
    static TAnswer SystemResolve(const QByteArray &name);
    // Replaces the resolver for every later lookup of the process and returns the previous one; tests put a
    // table of names in place, so that no name server is ever asked.
    static TResolver SetResolver(TResolver resolver);
};
