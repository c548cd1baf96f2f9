#pragma once

#include "Engine.h"
#include "Position.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// One Gomocup brain conversation: lines from the manager in, answers out through the callback. Own
// marks are red and the manager's blue; brain coordinates are 0-based with x the column.
class TBrainSession
{
public:
    using TOutput = std::function<void(const std::string &line)>;

    explicit TBrainSession(TOutput output);

    void HandleLine(std::string line);
    bool Finished() const { return FFinished; }
    // For a reader on another thread: a search running now returns at once with its best move.
    void RequestStop() { FStop.store(true); }

    // A cap under whatever the manager allows, for tests and fuzzing.
    void CapTurnMs(std::int32_t ms) { FTurnCapMs = ms; }
    // Time left for the search of one turn, from the INFO values and a safety margin.
    std::int32_t TurnBudgetMs() const;

private:
    void Start(std::int64_t width, std::int64_t height);
    void Turn(const std::string &arguments);
    void BoardLine(const std::string &line);
    void Info(const std::string &arguments);
    void Think();
    bool ParseCell(const std::string &text, std::int64_t &x, std::int64_t &y,
                   std::int64_t *field = nullptr) const;
    void Error(const std::string &message) { FOutput("ERROR " + message); }

    TOutput FOutput;
    TEngine FEngine;
    TPosition FPosition;
    std::atomic<bool> FStop{false};
    bool FStarted = false;
    bool FInBoard = false;
    bool FFinished = false;
    std::int64_t FTimeoutTurn = 5000;
    std::int64_t FTimeoutMatch = 0;
    std::int64_t FTimeLeft = -1;
    std::int64_t FMaxMemory = 0;
    std::int32_t FTurnCapMs = 30000;
};
