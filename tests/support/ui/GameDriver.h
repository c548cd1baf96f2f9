#pragma once

#include <QString>

#include <chrono>

class TfrmMain;

// Drives a main window's start panel and board as its player would, for the tests and the benchmarks that
// play games between windows in one process.

// Creates a game on port (0: a free one, read back from the window's session).
void CreateGame(TfrmMain &w, const QString &name, quint16 port = 0);
void JoinGame(TfrmMain &w, const QString &name, quint16 port,
              const QString &host = QStringLiteral("127.0.0.1"),
              std::chrono::milliseconds timeLimit = std::chrono::seconds(5));
// Makes the board view's cell showing board cell (x, y) current without placing anything (the view is
// moved there first when needed), so that the next dgSpaceClick is the player's click on that cell.
void PointAt(TfrmMain &w, int x, int y);
