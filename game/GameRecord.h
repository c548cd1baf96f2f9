#pragma once

#include "Level.h"
#include "Space.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One game as it was played: the two players' names, when it began, the score before its first move, and
// every move in order with its side and the marks it scored. The names are the players' own bytes
// (Windows-1251), as the wire and tavolk.ini carry them.
struct TGameRecord {
    QByteArray Date; // "2026-12-16 21:34", the local time the game began
    QByteArray RedName;
    QByteArray BlueName;
    std::int64_t RedScore = 0; // the window's score before the first move
    std::int64_t BlueScore = 0;
    std::vector<TSpaceTurn> Moves;
    // Against the computer, its level: blue is the computer, which joined the player's game.
    std::optional<TLevel> ComputerLevel;

    // The score after the first `moves` moves: a move that makes five in a row counts one for its side,
    // however many lines it makes.
    std::int64_t ScoreAfter(std::int32_t color, std::size_t moves) const;
};

// Where a record file is broken: its line (from 1) and what was expected there, for the player.
struct TGameRecordError {
    int Line = 0;
    QString What;
};

// The record's text file, Windows-1251 like tavolk.ini:
//
//   # lines starting with "#" are comments; blank lines and blanks at either end of a line are ignored
//   tavolk-game 1
//   date 2026-12-16 21:34
//   red Ann
//   blue Компьютер
//   score 0 0
//   computer strong
//   move red 0 0
//   move blue 1 0
//   ...
//   move red 4 4
//   scored 0 0 1 1 2 2 3 3 4 4
//
// The header comes first, its five lines in this order, then "computer easy|medium|strong" in a game
// against the computer (blue); then the moves, the sides taking turns. A move
// that makes five in a row is followed by one "scored" line with every cell it turned into a scored mark
// (its own included), written in the order the board scored them and read in any order. Reading plays the
// moves on a board of its own: a move the board refuses, or a "scored" line that is not what the move
// scored, is an error.
class TGameRecordFile
{
public:
    static QByteArray Write(const TGameRecord &record);
    static std::optional<TGameRecord> Read(const QByteArray &text, TGameRecordError &error);
};
