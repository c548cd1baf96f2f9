#pragma once

#include "Main.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <chrono>
#include <functional>

enum TTestWindowShow { twHidden, twShown };

// A main window for the tests and the benchmarks: its error and message boxes are recorded instead of
// shown, so that nothing blocks, it never asks the home router to open a port, and its posted resets and
// applied moves are counted and timed.
class TTestWindow : public TfrmMain
{
public:
    explicit TTestWindow(TTestWindowShow show = twShown, const QString &settingsPath = QString());

    // Caption and text of every error box, in order.
    QList<QPair<QString, QString>> ErrorBoxes;
    QStringList Messages;
    // Every question asked, and the answer the next ones get; a question is the player's choice, not a
    // failure, so OnBox does not see it.
    QStringList Confirms;
    bool ConfirmAnswer = true;
    // Every path offered for saving a game, and the path the player picks (none: he cancels).
    QStringList SavePathsOffered;
    QString SavePathAnswer;
    // Every folder a game was to be opened from, and the file the player picks (none: he cancels).
    QStringList OpenFoldersOffered;
    QString OpenPathAnswer;
    // The peer's requests to take moves back the player was asked about, and the answer to the open one
    // (empty when none is open).
    int TakeBackQuestions = 0;
    std::function<void(bool grant)> TakeBackAnswer;
    // Every path offered for an export for the engine tools, and the path the player picks.
    QStringList ExportPathsOffered;
    QString ExportPathAnswer;
    // Runs at every error or message box as it would be shown; a fuzzer stops there.
    std::function<void(const QString &text)> OnBox;
    int ResetsPosted = 0;
    // Requests for the player's attention; the desktop is never asked and nothing beeps.
    int Alerts = 0;
    // When the board last took a move, the peer's or the player's.
    std::chrono::steady_clock::time_point LastTurnDone;

    QStringList Errors() const;
    bool AtStart() const;
    bool Playing() const;
    QString LastChatLine() const;

protected:
    void PostResetGame() override;
    void TurnDone(std::int32_t x, std::int32_t y, std::int32_t color) override;
};
