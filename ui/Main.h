#pragma once

#include "GameObserver.h"
#include "GameReplay.h"
#include "GridPainter.h"
#include "LineClient.h"
#include "PointerConfinement.h"
#include "SettingsFile.h"
#include "Viewport.h"
#include "WindowStateStore.h"

#include <QByteArray>
#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>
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
class QToolButton;
class TCaptionHelpButton;
class TChatLog;
class TChatView;
class TDrawGrid;
class TGroupHeader;
class TImageButton;
class QComboBox;
class TGame;
class TSpace;
class TJoinAddressList;
class TScore;
class TRadioGroup;
class TStarfield;
class TStaticText;
class QMessageBox;
class TfmAbout;
struct TGridDrawState;

// Posted to the main window by the network side to bring it back to the start panel on its own thread.
inline constexpr QEvent::Type WM_RESETGAME = static_cast<QEvent::Type>(QEvent::User + 1025);

// The application's title: the task-bar text, the window caption and the caption of error boxes.
QString ApplicationTitle();

// The program's main window: board view, overview map, chat, score panel and the start panel laid over
// them. Its three states (start, waiting, playing) live only in which controls are shown and enabled. The
// game itself (board, turn, score, role, session) is its TGame, which tells the window what changed.
class TfrmMain : public QWidget, private TGameObserver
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

    // The game shown: the tests and the benchmarks reach the board, the turn and the session here.
    TGame &Game() { return *FGame; }
    const TGame &Game() const { return *FGame; }

    // What the tests and the benchmarks read of the window's own state that no control shows, and the steps
    // they drive directly.
    const TViewport &View() const { return Viewport; }
    // The saved game shown instead of a game, or none.
    const TGameReplay *Replay() const { return FReplay.get(); }
    // The screen rectangle the pointer is held in while a button is down on the map.
    const std::optional<QRect> &PointerClip() const { return ClipRect; }
    // True while the program itself sets the bars.
    bool UpdatingBars() const { return Updating; }
    const TPointerConfinement &Confinement() const { return FConfinement; }
    // The pointer's screen position; tests replace it.
    std::function<QPoint()> CursorPos;
    // Back to the start panel with a new board; the game's score, names and chat stay.
    void ResetGame();
    // The waiting panel shown (the creator's with its addresses) or hidden.
    void SetWaiting(bool value);
    // Shows board cell (x, y) in the middle of the map and of the board view; places no mark.
    void CenterOn(std::int32_t x, std::int32_t y);
    // The text of the error box for a failure's message.
    static QString ErrorBoxText(const QString &message);

protected:
    // What a window standing in for the player's (a test's, a benchmark's) replaces or watches.
    //
    // A move, the player's or the peer's, is on the board; repaints.
    void TurnDone(std::int32_t x, std::int32_t y, std::int32_t color) override;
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
    // Asks the desktop for the player's attention (MainAttention.cpp); replaced so that a test counts the
    // requests without a desktop.
    std::function<void()> AskForAttention;
    // Asks a yes-or-no question (Enter: yes, Esc: no) and returns the answer; replaced so that nothing
    // blocks.
    std::function<bool(const QString &text)> AskConfirm;
    // Asks where to save a game, offering `suggested`; empty when the player cancels. Replaced so that no
    // dialog opens.
    std::function<QString(const QString &suggested)> AskSavePath;
    // Asks which saved game to open, starting in `folder`; empty when the player cancels.
    std::function<QString(const QString &folder)> AskOpenPath;
    // Asks the player whether the peer may take moves back, without blocking: answer runs with the choice,
    // unless CloseTakeBackQuestion closes the question first. Replaced so that a test answers.
    std::function<void(std::function<void(bool grant)> answer)> AskTakeBackConsent;
    std::function<void()> CloseTakeBackQuestion;
    // Asks where to export a game for the engine tools, offering `suggested`; empty when the player cancels.
    std::function<QString(const QString &suggested)> AskExportPath;

    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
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

    // --- The start panel: the role, creating and joining, the waiting panel (StartPanel.cpp) ---
    void rgGameOptionsClick();
    // The item at index chosen as by its click: by the level box and the host box.
    void ChooseOption(int index);
    void bExitClick();
    void bOkClick();
    // The typed name, or the colour's name when none is typed, shown on the score panel's label.
    QByteArray ShowPlayerName(QLabel &label, const QString &colourName);
    void bCancelJoinClick();
    // The game against the computer kept when the window last closed, played on.
    void bResumeComputerClick();
    void JoinFailed(TLineClient::TFailure reason) override;
    // The second line of the failed join's message box; empty when there is nothing plain to say.
    static QString JoinFailureText(TLineClient::TFailure reason);
    // Takes this machine's addresses for the waiting creator's panel, as they are at this moment.
    void ShowJoinAddresses();
    // The addresses and the router's line as they stand.
    void UpdateJoinAddresses();
    void PortMappingChanged() override;
    QString PortMappingLine() const;

    // --- The game as the board, the score panel and the chat show it (GameView.cpp) ---
    void SetGameEnabled(bool value);
    void GameStarted() override;
    void MyTurnChanged(bool myTurn) override;
    void ScoreChanged(const TScore &score) override;
    void LineScored(std::int32_t color, const TScore &score) override;
    void ShowOpponentName(const QByteArray &name) override;
    void AddChatLine(const QByteArray &line) override;
    void ShowRefusedMove(bool peersMove, const QByteArray &reason) override;
    void bNewGameClick();
    // Asks before a game with marks is left; true when there is none or the player agrees.
    bool ConfirmLeave();
    // The start panel's line after the opponent ended the game, or none.
    void ShowGameEnd(const QString &text);
    void dgSpaceClick();
    void ibShowLastTurnClick();
    void eChatKeyDown(int key);
    // --- Game files (GameFile.cpp) ---
    // Ctrl+S and the board's menu: the game now played, written to a file the player names.
    void SaveGameClick();
    // Ctrl+E and the board's menu: the game on the board (played or replayed) as the engine tools' position
    // file.
    void ExportGameClick();
    void dgSpaceContextMenu(const QPoint &position);
    // Ctrl+O and the board's menu: a saved game shown in the window, move by move, after the game now
    // played is left; "Новая игра" ends the replay.
    void OpenGameClick();
    // A network game with marks that ends (either side leaves, the link drops, the window closes) is
    // written to the recent games folder beside the settings file; the oldest go beyond a number.
    void KeepFinishedGame();
    QString RecentGamesFolder() const;
    // A game against the computer with marks is kept beside the settings file when the window closes, and
    // the start panel offers to play it on at the next start, until a game starts.
    QString KeptComputerGamePath() const;
    void KeepComputerGame();
    void LoadKeptComputerGame();
    // The offer is gone; with `removeFile` the kept game too.
    void DropKeptComputerGame(bool removeFile);
    void StartReplay(TGameRecord record);
    void ShowReplayMoves(std::size_t moves);
    void ReplayStep(int step);
    void LeaveReplay();
    // The board the grids show: the replay's while one is on, else the game's.
    const TSpace &ShownSpace() const;

    // Taking moves back against the computer: the button beside the turn line and Ctrl+Z.
    void bTakeBackClick();
    void TurnsReplaced() override;
    void TakeBackChanged(TTakeBackEvent event) override;
    void UpdateTakeBack();
    // Paints board cell (x, y) again on the board view and on the map, where they show it.
    void UpdateBoardCell(std::int32_t x, std::int32_t y);

    // --- Navigation ---
    void sbChange();
    void UpdateScrollBars();
    void SpaceChanged(std::uint32_t flags) override;
    bool dgMapSelectCell(int column, int row);
    void InvalidateMapFrame();
    void dgMapMouseDown();
    void FormDeactivate();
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

    // --- The window in the background (MainAttention.cpp) ---
    static bool PlatformBeeps();
    void AskDesktopForAttention();
    // The opponent joined, moved (a five comes with its move) or wrote: asks for attention unless the
    // player is at the window.
    void NoticeInBackground();

    // --- Settings file and help (MainSettings.cpp) ---
    TfmAbout *AboutBox() const;
    void JvCaptionButton_HelpClick();
    void a_HelpContentsExecute();
    void CreateHelpControls();
    void LoadSettingsAtCreate();
    void RestoreSettingsAtShow();
    void SaveSettingsAtClose();
    void SaveSettingsAtDestroy();

    // --- The game (per window, so that two windows can play each other in one process) ---
    std::unique_ptr<TGame> FGame;
    // tavolk.ini's PortMapping: whether the router is asked at all.
    bool FPortMapping = true;
    // tavolk.ini's Sound: whether asking for attention also beeps.
    bool FSound = false;
    // This machine's addresses as the creator's waiting panel shows them.
    QStringList FJoinAddresses;
    // Where the last game was saved; the next save is offered there.
    QString FRecordFolder;
    // The saved game shown, and the score panel's names as they were before it.
    std::unique_ptr<TGameReplay> FReplay;
    QString FNamesBeforeReplay[2];
    // The game against the computer the start panel offers to play on.
    std::optional<TGameRecord> FKeptComputerGame;

    // --- Navigation: which board cells the two grids show ---
    TViewport Viewport;
    // True while the program itself sets the bars' ranges or positions; their change handler then waits.
    bool Updating = false;
    // The screen rectangle the pointer is held in while a button is down on the map.
    std::optional<QRect> ClipRect;
    // True while CenterOn moves the board view's current cell, whose click then places no mark.
    bool FPlacingView = false;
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
    // In place of the chat line during a replay: the first, previous, next and last move.
    QWidget *pReplay;
    QToolButton *bReplayFirst;
    QToolButton *bReplayBack;
    QToolButton *bReplayForward;
    QToolButton *bReplayLast;
    QFrame *pScore;
    TGroupHeader *ghScore;
    QLabel *lRedName;
    QLabel *lBlueName;
    QLabel *lRedScore;
    QLabel *lBlueScore;
    QLabel *lTurn;
    QPushButton *bNewGame;
    // Shown only against the computer.
    QToolButton *bTakeBack;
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
    // The joiner's way back while it connects.
    QPushButton *bCancelJoin;
    // Under the radio group, left of the buttons: how the last game ended, until the next choice.
    QLabel *lGameEnd;
    // In the same place, before the first game of a start: the kept game against the computer.
    QPushButton *bResumeComputer;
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
    QPointer<QMessageBox> FTakeBackBox;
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
