#include "ComputerOpponent.h"

#include "Command.h"
#include "LineConnection.h"
#include "TurnLine.h"

#include <QMetaObject>
#include <QRandomGenerator>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace
{
// The search takes a whole core for up to a second; the window must never wait behind it for a core.
// On Linux a nice value belongs to the thread that sets it.
void LowerThisThreadsPriority()
{
#ifdef Q_OS_LINUX
    setpriority(PRIO_PROCESS, 0, 10);
#endif
}
} // namespace

QByteArray TComputerOpponent::Name()
{
    // "Компьютер" in Windows-1251: the game lies below the settings' text layer.
    return QByteArrayLiteral("\xca\xee\xec\xef\xfc\xfe\xf2\xe5\xf0");
}

std::uint32_t TComputerOpponent::FreshSeed()
{
    return QRandomGenerator::global()->generate();
}

TComputerOpponent::TComputerOpponent(TLevel level, std::uint32_t seed, QObject *parent)
    : QObject(parent), FSearch(level, seed)
{
    FPosition.KeepToStoredArea();
    FPosition.SetSideToMove(cvRed);
    FSearch.SetThreadSetup(LowerThisThreadsPriority);
}

TComputerOpponent::~TComputerOpponent()
{
    FSearch.Cancel();
    FSearch.Wait();
}

TCommandTable TComputerOpponent::Commands()
{
    TCommandHandlers handlers;
    handlers.Turn = [this](const TCommand &command) { TURNCommand(command); };
    return TCommandTable::JoinerTable(handlers);
}

void TComputerOpponent::Attach(std::unique_ptr<TLineConnection> connection)
{
    FConnection = std::move(connection);
    connect(FConnection.get(), &TLineConnection::lineReceived, this, &TComputerOpponent::AnswerReceived);
    FConnection->WriteLine("NAME " + Name());
}

// "TURN x y colour": the player's move, checked as the session checks the computer's.
void TComputerOpponent::TURNCommand(const TCommand &command)
{
    const TTurnLine turn(command);
    const std::int32_t x = turn.X();
    const std::int32_t y = turn.Y();
    const std::int32_t colour = turn.Colour();
    if (colour != cvRed || !FPosition.Play(x, y, colour).Accepted)
        return;
    FPosition.SetSideToMove(cvBlue);
    FBeforeOwnMove.reset();
    FOwnMove.reset();
    FRefused.clear();
    Think();
}

// The session takes every line of ours with "205 Ok"; the only line it ever refuses is a move, with "500" and
// the reason. Its next move is the word that it took ours, so one refusal can only be of the move pending.
void TComputerOpponent::AnswerReceived(const QByteArray &line)
{
    if (!FBeforeOwnMove || !line.startsWith("500") || (line.size() > 3 && line.at(3) != ' '))
        return;
    FPosition = *FBeforeOwnMove;
    FRefused.push_back(*FOwnMove);
    FBeforeOwnMove.reset();
    FOwnMove.reset();
    Think();
}

void TComputerOpponent::StopThinking()
{
    FSearch.Cancel();
    // A move already found is on its way here as a queued call; the new number turns it away.
    ++FSearchNumber;
}

void TComputerOpponent::TakeBack(const std::vector<TSpaceTurn> &turns)
{
    StopThinking();
    TPosition rebuilt;
    if (FPosition.StoredArea())
        rebuilt.KeepToStoredArea(*FPosition.StoredArea());
    for (const TSpaceTurn &turn : turns)
        rebuilt.Play(turn.X, turn.Y, turn.Color);
    rebuilt.SetSideToMove(cvRed);
    FPosition = std::move(rebuilt);
    FBeforeOwnMove.reset();
    FOwnMove.reset();
    FRefused.clear();
}

void TComputerOpponent::Resume(const std::vector<TSpaceTurn> &turns)
{
    TakeBack(turns);
    if (turns.empty() || turns.back().Color != cvRed)
        return;
    FPosition.SetSideToMove(cvBlue);
    Think();
}

void TComputerOpponent::Think()
{
    const std::uint64_t searchNumber = ++FSearchNumber;
    TPosition searched = FPosition;
    for (const TMove &cell : FRefused)
        searched.SetCell(cell.x, cell.y, cvOutside);
    // Posted to this object: a move that arrives after the game was left goes with the object.
    FSearch.Start(searched, TSearchLimits{}, [this, searchNumber](TMove move) {
        QMetaObject::invokeMethod(
            this, [this, searchNumber, move] { PlayFound(searchNumber, move); }, Qt::QueuedConnection);
    });
}

void TComputerOpponent::PlayFound(std::uint64_t searchNumber, TMove move)
{
    if (searchNumber != FSearchNumber || !FConnection || !FConnection->IsOpen())
        return;
    TPosition before = FPosition;
    if (!FPosition.Play(move.x, move.y, cvBlue).Accepted) {
        // Not a cell of its own position either: look again without it rather than keep the player waiting.
        FRefused.push_back(move);
        Think();
        return;
    }
    FBeforeOwnMove = std::move(before);
    FOwnMove = move;
    FPosition.SetSideToMove(cvRed);
    FConnection->WriteLine(TTurnLine::Build(move.x, move.y, cvBlue));
}
