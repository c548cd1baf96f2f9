#include "GameDriver.h"

#include "DrawGrid.h"
#include "FindControl.h"
#include "MainProbe.h"
#include "RadioGroup.h"

#include <QLineEdit>

void CreateGame(TfrmMain &w, const QString &name, quint16 port)
{
    TfrmMainProbe probe(w);
    Find<QLineEdit>(w, "ePlayerName")->setText(name);
    Find<TRadioGroup>(w, "rgGameOptions")->SetItemIndex(0);
    probe.rgGameOptionsClick();
    probe.GamePortNumber = port;
    probe.bOkClick();
}

void JoinGame(TfrmMain &w, const QString &name, quint16 port, const QString &host,
              std::chrono::milliseconds timeLimit)
{
    TfrmMainProbe probe(w);
    Find<QLineEdit>(w, "ePlayerName")->setText(name);
    Find<TRadioGroup>(w, "rgGameOptions")->SetItemIndex(1);
    probe.rgGameOptionsClick();
    Find<QLineEdit>(w, "eServerName")->setText(host);
    probe.GamePortNumber = port;
    probe.ConnectTimeLimit = timeLimit;
    probe.bOkClick();
}

void PointAt(TfrmMain &w, int x, int y)
{
    TfrmMainProbe probe(w);
    TDrawGrid *view = Find<TDrawGrid>(w, "dgSpace");
    const bool myTurn = probe.FMyTurn;
    probe.FMyTurn = false;
    if (x < probe.Viewport.SpaceLeft() || x >= probe.Viewport.SpaceLeft() + view->ColCount() ||
        y < probe.Viewport.SpaceTop() || y >= probe.Viewport.SpaceTop() + view->RowCount())
        probe.CenterOn(x, y);
    view->SetCol(x - probe.Viewport.SpaceLeft());
    view->SetRow(y - probe.Viewport.SpaceTop());
    probe.FMyTurn = myTurn;
}
