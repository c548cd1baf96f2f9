#pragma once

#include "Engine.h"
#include "Position.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// One Gomocup brain conversation: lines from the manager in, answers out through the callback. Own
// marks are red and the manager's blue; brain coordinates are 0-based with x the column.
class TBrainSession
{
public:
    using TOutput = std::function<void(const std::string &line)>;

    // The longest line read; more of a line is never stored.
    static constexpr std::size_t MaxLine = 64 * 1024;
    // The least memory the whole program runs in at its smallest table, boards and pattern tables
    // included; exactly five needs a larger pattern table.
    static constexpr std::int64_t MinMemory = 6 << 20;
    static constexpr std::int64_t MinMemoryExactFive = 8 << 20;

    explicit TBrainSession(TOutput output);

    void HandleLine(std::string line);
    // A line longer than MaxLine, of which `start` is the beginning: refused as a whole.
    void HandleTooLong(const std::string &start);
    bool Finished() const { return FFinished; }
    // END as HandleLine reads it: any letter case, blanks around it, words after it.
    static bool IsEnd(std::string_view line);
    // For a reader on another thread, when the conversation ends: a search running now returns at once
    // with its best move, and later ones do not search. There is no way back.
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
    void SetRule(std::int64_t value);
    void CheckMemory();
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
    TRule FRule = rlFiveOrMore;
};
