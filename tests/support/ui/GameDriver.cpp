/*
 * Works the start panel through its own widgets, found by object name, so that the window's own
 * handlers run. The port and time limit have no widget here and are written straight into the
 * window's game, before the press on bOk that may use them. PointAt only moves the current cell
 * and leaves the click to the caller.
 */
#include "GameDriver.h"

#include "DrawGrid.h"
#include "FindControl.h"
#include "Game.h"
#include "Main.h"
#include "RadioGroup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

void CreateGame(TfrmMain &w, const QString &name, quint16 port)
{
    Find<QLineEdit>(w, "ePlayerName")->setText(name);
    Find<TRadioGroup>(w, "rgGameOptions")->Item(0)->click();
    w.Game().GamePortNumber = port;
    Find<QPushButton>(w, "bOk")->click();
}

void JoinGame(TfrmMain &w, const QString &name, quint16 port, const QString &host,
              std::chrono::milliseconds timeLimit)
{
    Find<QLineEdit>(w, "ePlayerName")->setText(name);
    Find<TRadioGroup>(w, "rgGameOptions")->Item(1)->click();
    Find<QLineEdit>(w, "eServerName")->setText(host);
    w.Game().GamePortNumber = port;
    w.Game().ConnectTimeLimit = timeLimit;
    Find<QPushButton>(w, "bOk")->click();
}

void PointAt(TfrmMain &w, int x, int y)
{
    TDrawGrid *view = Find<TDrawGrid>(w, "dgSpace");
    const TViewport &viewport = w.View();
    // A cell is in view while its offset from the corner is 0 to count - 1: with SpaceLeft 10 and
    // 20 columns, x = 29 stays and x = 30 recentres.
    if (x < viewport.SpaceLeft() || x >= viewport.SpaceLeft() + view->ColCount() || y < viewport.SpaceTop() ||
        y >= viewport.SpaceTop() + view->RowCount())
        w.CenterOn(x, y);
    // Moving the current cell raises the grid's click, which is not the player's yet.
    auto click = std::exchange(view->OnClick, nullptr);
    view->SetCol(x - viewport.SpaceLeft());
    view->SetRow(y - viewport.SpaceTop());
    view->OnClick = std::move(click);
}
