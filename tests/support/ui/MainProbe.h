#pragma once

#include "ChatLog.h"
#include "Main.h"

// Reaches what a test needs of a main window that is not a control: the board, the turn, the session, the
// navigation state, and the handlers that the tests drive directly. The controls are found by their object
// names instead (FindControl.h).
class TfrmMainProbe
{
public:
    explicit TfrmMainProbe(TfrmMain &window)
        : Space(window.Space), FMyTurn(window.FMyTurn), Session(*window.Session), ChatLog(*window.FChatLog),
          GamePortNumber(window.GamePortNumber), ConnectTimeLimit(window.ConnectTimeLimit),
          Viewport(window.Viewport), Updating(window.Updating), ClipRect(window.ClipRect),
          CursorPos(window.CursorPos), JoinAddresses(window.JoinAddresses), FWindow(window)
    {
    }

    std::unique_ptr<TSpace> &Space;
    bool &FMyTurn;
    TGameSession &Session;
    // The chat log shows its lines on the next pass of the event loop; Flush() shows them at once.
    TChatLog &ChatLog;
    quint16 &GamePortNumber;
    std::chrono::milliseconds &ConnectTimeLimit;
    const TViewport &Viewport;
    const bool &Updating;
    const std::optional<QRect> &ClipRect;
    std::function<QPoint()> &CursorPos;
    // This machine's addresses as the creator's waiting panel takes them.
    std::function<QStringList()> &JoinAddresses;
    // The window's router client: the test window switches it off, a test aims it at a fake router.
    TPortMapper &PortMapper() { return *FWindow.PortMapper; }
    const TPointerConfinement &Confinement() const { return FWindow.FConfinement; }
    bool CreateChosen() const { return FWindow.FCreateChosen; }

    void ResetGame() { FWindow.ResetGame(); }
    void SetWaiting(bool value) { FWindow.SetWaiting(value); }
    void StartGame() { FWindow.StartGame(); }
    void SetMyTurn(bool value) { FWindow.SetMyTurn(value); }
    void SpaceWin(std::int32_t color) { FWindow.SpaceWin(*FWindow.Space, color); }
    void DoTurn(std::int32_t x, std::int32_t y, std::int32_t color) { FWindow.DoTurn(x, y, color); }
    void PostResetGame() { FWindow.PostResetGame(); }
    void CenterOn(std::int32_t x, std::int32_t y) { FWindow.CenterOn(x, y); }
    bool dgMapSelectCell(int column, int row) { return FWindow.dgMapSelectCell(column, row); }
    void dgSpaceClick() { FWindow.dgSpaceClick(); }
    void rgGameOptionsClick() { FWindow.rgGameOptionsClick(); }
    void bOkClick() { FWindow.bOkClick(); }
    void bNewGameClick() { FWindow.bNewGameClick(); }
    static QString IncStr(const QString &text) { return TfrmMain::IncStr(text); }
    static QString ErrorBoxText(const QString &message) { return TfrmMain::ErrorBoxText(message); }

private:
    TfrmMain &FWindow;
};

inline TfrmMainProbe Probe(TfrmMain &window)
{
    return TfrmMainProbe(window);
}
