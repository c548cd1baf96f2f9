#pragma once

#include "GameSession.h"
#include "GridPainter.h"
#include "PointerConfinement.h"
#include "SessionHost.h"
#include "SettingsFile.h"
#include "Space.h"
#include "Viewport.h"
#include "WindowStateStore.h"

#include <QByteArray>
#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QScrollBar;
class TCaptionHelpButton;
class TChatLog;
class TChatView;
class TDrawGrid;
class TGroupHeader;
class TImageButton;
class QComboBox;
class TComputerOpponent;
class TJoinAddressList;
class TPortMapper;
class TRadioGroup;
class TStarfield;
class TStaticText;
class TfmAbout;
struct TGridDrawState;

// Posted to the main window by the network side to bring it back to the start panel on its own thread.
inline constexpr QEvent::Type WM_RESETGAME = static_cast<QEvent::Type>(QEvent::User + 1025);

// The application's title: the task-bar text, the window caption and the caption of error boxes.
QString ApplicationTitle();

// The program's main window: board view, overview map, chat, score panel and the start panel laid over
// them. Its three states (start, waiting, playing) live only in which controls are shown and enabled.
class TfrmMain : public QWidget, public TSessionHost
{
    Q_OBJECT
public:
    // The settings file is read while the window is built and written when it is destroyed. With no
    // path the settings live in memory only and no file is touched: the program passes the file beside
    // the executable; a window made without one (a test, a second window) leaves that file alone.
    explicit TfrmMain(QWidget *parent = nullptr, const QString &settingsPath = QString());
    ~TfrmMain() override;

    // The About box the help button opens; made by the program's entry, which keeps it to the end.
    void SetAboutBox(TfmAbout *about);
    // The application's filter for failures that no handler caught: an orderly close of the peer resets the
    // game, everything else goes to the error box.
    void aeMainException(const std::exception &error);

protected:
    // What a window standing in for the player's (a test's, a benchmark's) replaces or watches.
    //
    // Applies a move, the player's or the peer's, to the board and repaints.
    void DoTurn(std::int32_t x, std::int32_t y, std::int32_t color) override;
    // Writes one line to the peer; errors reach the caller.
    virtual void SendLine(const QByteArray &line);
    // Tells the peer this player leaves; done runs once the leave is over (the joiner waits for the creator
    // to close). Failures of the creator's send reach the caller.
    virtual void LeaveGame(std::function<void()> done);
    // Lets the network side ask for a reset; handled later on the window's thread.
    void PostResetGame() override;
    // Shows the error box; replaced so that nothing blocks.
    std::function<void(const QString &caption, const QString &text)> ShowErrorBox;
    // Shows a plain message box with one OK button; replaced so that nothing blocks.
    std::function<void(const QString &text)> ShowMessage;

    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The tests' one way to the state below that is not a control.
    friend class TfrmMainProbe;

    // --- Construction and layout (MainLayout.cpp) ---
    void SetUpWindow();
    void CreateControls();
    void CreateMapPanel();
    void CreateScorePanel();
    void CreateStartPanel();
    void SetTabOrder();
    void LayoutControls();
    void ConnectControls();
    void BindGrids();
    // The waiting panel as the joiner sees it, or grown for the creator's addresses, with the start panel
    // grown below it so that bOk and bExit stay clear of it.
    void PlaceWaitingPanel(bool withAddresses);

    // --- Window states and the game (GameFlow.cpp) ---
    void ResetGame();
    void SetGameEnabled(bool value);
    void SetWaiting(bool value);
    void StartGame() override;
    void SetMyTurn(bool value) override;
    void SpaceWin(TSpace &sender, std::int32_t color);
    static QString IncStr(const QString &text);
    void rgGameOptionsClick();
    void bExitClick();
    void bNewGameClick();
    void bOkClick();
    void JoinFailed(TLineClient::TFailure reason);
    // The second line of the failed join's message box; empty when there is nothing plain to say.
    static QString JoinFailureText(TLineClient::TFailure reason);
    // Turns the creator's listening off and forgets the peer's connection.
    void StopListening();
    // Takes this machine's addresses for the waiting creator's panel, as they are at this moment.
    void ShowJoinAddresses();
    // The addresses and the router's line as they stand.
    void UpdateJoinAddresses();
    QString PortMappingLine() const;
    void dgSpaceClick();
    void ibShowLastTurnClick();
    void eChatKeyDown(int key);

    // --- What the session asks of the window ---
    bool MyTurn() const override { return FMyTurn; }
    std::int32_t CellAt(std::int32_t x, std::int32_t y) const override { return Space->GetCell(x, y); }
    void ShowOpponentName(const QByteArray &name) override;
    void AddChatLine(const QByteArray &line) override;
    void ShowRefusedMove(bool peersMove, const QByteArray &reason) override;

    // --- Navigation ---
    void sbChange();
    void UpdateScrollBars();
    void SpaceChanged(std::uint32_t flags);
    bool dgMapSelectCell(int column, int row);
    void InvalidateMapFrame();
    void dgMapMouseDown();
    void FormDeactivate();
    void CenterOn(std::int32_t x, std::int32_t y);
    // The map area of the frame around map cell (column, row), clipped to the map.
    QRect MapFrameRect(int column, int row) const;
    // Edge scrolling while a button is held on the map.
    void ScrollAtClipEdges(int column, int row);

    // --- Grid handlers ---
    void dgSpaceDrawCell(QPainter &painter, int column, int row, const QRect &rect, TGridDrawState state);
    void dgMapDrawCell(QPainter &painter, int column, int row, const QRect &rect, TGridDrawState state);
    void dgSpaceMouseUp();
    void dgMapMouseUp();

    // --- Closing and failures ---
    void WMResetGame();
    void FormCloseQuery(QCloseEvent *event);
    // The window has agreed to close; resets asked for from now on are dropped.
    bool Terminating() const;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Runs an event handler and hands its failure to aeMainException right here, so that it never
    // unwinds through the toolkit's own event delivery (which does not clean up after exceptions).
    // The application object still catches whatever a handler without this guard lets through.
    template <typename Handler> void Guarded(Handler &&handler);
    // The text of the error box for a failure's message.
    static QString ErrorBoxText(const QString &message);

    // --- Settings file and help (MainSettings.cpp) ---
    TfmAbout *AboutBox() const;
    void JvCaptionButton_HelpClick();
    void a_HelpContentsExecute();
    void CreateHelpControls();
    void LoadSettingsAtCreate();
    void RestoreSettingsAtShow();
    void SaveSettingsAtClose();
    void SaveSettingsAtDestroy();

    // --- Game state (per window, so that two windows can play each other in one process) ---
    std::unique_ptr<TSpace> Space;
    bool FMyTurn = false;
    // The game with the peer: role, names, colour, the peer's last move and its connection.
    std::unique_ptr<TGameSession> Session;
    // Where a game is created or joined; tests use free ports and short limits.
    quint16 GamePortNumber = GamePort;
    std::chrono::milliseconds ConnectTimeLimit = TLineClient::ConnectTimeLimit;
    // Forwards the game port on the home router while this window listens.
    std::unique_ptr<TPortMapper> PortMapper;
    // tavolk.ini's PortMapping: whether the router is asked at all.
    bool FPortMapping = true;
    // Where this machine can be reached; tests replace it.
    std::function<QStringList()> JoinAddresses;
    QStringList FJoinAddresses;
    // The start panel's choice: create (true) or join. The session takes its role when the game starts.
    bool FCreateChosen = true;
    // The third choice: a game against the computer, which is created at once.
    bool FComputerChosen = false;
    // The other player when it is the computer; made by the start and dropped by the reset.
    std::unique_ptr<TComputerOpponent> FComputer;

    // --- Navigation: which board cells the two grids show ---
    TViewport Viewport;
    // True while the program itself sets the bars' ranges or positions; their change handler then waits.
    bool Updating = false;
    // The screen rectangle the pointer is held in while a button is down on the map.
    std::optional<QRect> ClipRect;
    // The pointer's screen position; tests replace it.
    std::function<QPoint()> CursorPos;
    TGridPainter FGridPainter{Viewport};
    TPointerConfinement FConfinement;

    // --- Controls, named as everywhere in the program (and by their object names) ---
    QFrame *pSpace;
    TDrawGrid *dgSpace;
    QFrame *pMap;
    TDrawGrid *dgMap;
    QScrollBar *sbHor;
    QScrollBar *sbVer;
    TImageButton *ibShowLastTurn;
    QLabel *lChat;
    TChatView *mChat;
    TChatLog *FChatLog; // owned by mChat
    QLineEdit *eChat;
    QFrame *pScore;
    TGroupHeader *ghScore;
    QLabel *lRedName;
    QLabel *lBlueName;
    QLabel *lRedScore;
    QLabel *lBlueScore;
    QLabel *lTurn;
    QPushButton *bNewGame;
    QPushButton *bExitBottomRight;
    QFrame *pBegin;
    TGroupHeader *ghNewGame;
    QLabel *lPlayerName;
    QLineEdit *ePlayerName;
    TRadioGroup *rgGameOptions;
    QLineEdit *eServerName;
    QComboBox *cbLevel;
    QPushButton *bOk;
    QPushButton *bExit;
    QFrame *pWaitConnection;
    TStarfield *Starfield;
    TStaticText *stConnection;
    TJoinAddressList *wJoinAddresses;
    // Grows while the creator's waiting panel shows the addresses.
    int FBeginHeight = 207;

    // --- Settings file and help ---
    TSettingsFile AppIniFileStorage;
    std::unique_ptr<TWindowStateStore> fsMain;
    TCaptionHelpButton *JvCaptionButton_Help = nullptr;
    QAction *a_HelpContents = nullptr;

    bool FTerminating = false;
    // The close waits for the leave; once it is over the window closes for good.
    bool FLeftGame = false;
    bool FInsideCloseQuery = false;
    // A close came while "Новая игра" waited for the creator; the window closes when that leave is over.
    bool FCloseWhenLeft = false;
    QPointer<TfmAbout> fmAbout;
    bool FSettingsRestored = false;
};

template <typename Handler> void TfrmMain::Guarded(Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        aeMainException(error);
    } catch (...) {
        aeMainException(std::runtime_error("Unknown error"));
    }
}
