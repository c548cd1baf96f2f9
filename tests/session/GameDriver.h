#pragma once

#include "DrawGrid.h"
#include "Main.h"
#include "RadioGroup.h"

#include <QLineEdit>
#include <chrono>

// Drives a main window's start panel and board as its player would, for the tests and the benchmarks that
// play games between windows in one process.

// Creates a game on port (0: a free one, read back from the window's session).
inline void CreateGame(TfrmMain &w, const QString &name, quint16 port = 0)
{
    w.ePlayerName->setText(name);
    w.rgGameOptions->SetItemIndex(0);
    w.rgGameOptionsClick();
    w.GamePortNumber = port;
    w.bOkClick();
}

inline void JoinGame(TfrmMain &w, const QString &name, quint16 port)
{
    w.ePlayerName->setText(name);
    w.rgGameOptions->SetItemIndex(1);
    w.rgGameOptionsClick();
    w.eServerName->setText(QStringLiteral("127.0.0.1"));
    w.GamePortNumber = port;
    w.ConnectTimeLimit = std::chrono::seconds(5);
    w.bOkClick();
}

// Makes the board view's cell showing board cell (x, y) current without placing anything (the view is
// moved there first when needed), so that the next dgSpaceClick is the player's click on that cell.
inline void PointAt(TfrmMain &w, int x, int y)
{
    const bool myTurn = w.FMyTurn;
    w.FMyTurn = false;
    if (x < w.Viewport.SpaceLeft() || x >= w.Viewport.SpaceLeft() + w.dgSpace->ColCount() ||
        y < w.Viewport.SpaceTop() || y >= w.Viewport.SpaceTop() + w.dgSpace->RowCount())
        w.CenterOn(x, y);
    w.dgSpace->SetCol(x - w.Viewport.SpaceLeft());
    w.dgSpace->SetRow(y - w.Viewport.SpaceTop());
    w.FMyTurn = myTurn;
}
