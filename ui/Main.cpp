#include "Main.h"

#include "Anchors.h"
#include "AppError.h"
#include "CaptionHelpButton.h"
#include "DrawGrid.h"
#include "FontSubstitutes.h"
#include "GroupHeader.h"
#include "ImageButton.h"
#include "RadioGroup.h"
#include "Resources.h"
#include "Starfield.h"
#include "StaticText.h"
#include "WindowText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

namespace
{
const QSize DesignClientSize(726, 554);

// The map is 113 x 113 cells; its centre cell is 56. The board view is 20 x 20 and sits 10 cells up and
// left of the map's current cell, which is why 10 turns up wherever the two meet.
constexpr int MapCells = 113;
constexpr int MapCentre = MapCells / 2;
constexpr int ViewCells = 20;
constexpr int FrameReach = 10;
constexpr int MapCellSize = 3;

// The board can never be grown near the ends of the 32-bit range, so centring further out than this shows
// nothing new; clamping keeps every origin and scroll position sum inside the integer range.
constexpr std::int32_t FarthestCentre = 1 << 30;

const QColor RedText(244, 67, 67);
const QColor BlueText(98, 131, 219);
const QColor OutsideGray(0x80, 0x80, 0x80);

// Round(n / 2) with halves going to the even neighbour; n is never negative (a scroll maximum).
int HalfRoundedEven(int n)
{
    const int half = n / 2;
    if (n % 2 == 0)
        return half;
    return half % 2 == 0 ? half : half + 1;
}

QFont WindowFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFrame *NewPanel(QWidget *parent, QFrame::Shape shape, QFrame::Shadow shadow, int lineWidth)
{
    auto *panel = new QFrame(parent);
    panel->setFrameShape(shape);
    panel->setFrameShadow(shadow);
    panel->setLineWidth(lineWidth);
    panel->setMidLineWidth(0);
    return panel;
}

QLabel *NewLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton *NewButton(const QString &text, QWidget *parent, const QRect &geometry)
{
    auto *button = new QPushButton(text, parent);
    // Enter and Esc belong to the edit boxes, never to a button.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(geometry);
    return button;
}

void SetTextColor(QWidget *widget, const QColor &color)
{
    // Disabled labels keep the toolkit's grey.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, color);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
    widget->setPalette(palette);
}

// Board coordinates of a cell shown by a grid whose column 0 shows `origin`.
std::int32_t Shown(std::int32_t origin, int cell)
{
    return origin + cell;
}

int ImageIndex(std::int32_t value)
{
    switch (value) {
    case cvRed:
        return 0;
    case cvBlue:
        return 1;
    case cvRedScored:
        return 2;
    case cvBlueScored:
        return 3;
    default:
        return -1;
    }
}
} // namespace

QString ApplicationTitle()
{
    return QStringLiteral("Таволк крестики-нолики");
}

TfrmMain::TfrmMain(QWidget *parent, const QString &settingsPath)
    : QWidget(parent), AppIniFileStorage(settingsPath)
{
    InstallFontSubstitutes();
    setWindowTitle(ApplicationTitle());
    setWindowIcon(AppIcon());
    setFont(WindowFont(11));
    resize(DesignClientSize);
    // The height can always go back to the design height; the width's minimum is set by every reset.
    setMinimumHeight(DesignClientSize.height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    ShowErrorBox = [this](const QString &caption, const QString &text) {
        auto *box = new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, this);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    };
    ShowMessage = [this](const QString &text) {
        auto *box = new QMessageBox(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, this);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    };
    CursorPos = [] { return QCursor::pos(); };

    Session = std::make_unique<TGameSession>(*this);
    connect(Session.get(), &TGameSession::joined, this, [this] { Guarded([this] { StartGame(); }); });
    connect(Session.get(), &TGameSession::joinFailed, this, [this] { Guarded([this] { JoinFailed(); }); });

    CreateControls();
    CreateHelpControls();
    LoadSettingsAtCreate();
    SetTabOrder();
    BindGrids();
    LayoutControls();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            FormDeactivate();
    });

    SpaceLeft = MapLeft + dgMap->Col() - FrameReach;
    SpaceTop = MapTop + dgMap->Row() - FrameReach;
    ResetGame();
    ePlayerName->setFocus();
}

TfrmMain::~TfrmMain()
{
    SaveSettingsAtDestroy();
}

// ---------------------------------------------------------------------------------------------------
// Controls

void TfrmMain::CreateControls()
{
    pSpace = NewPanel(this, QFrame::Panel, QFrame::Sunken, 1);
    dgSpace = new TDrawGrid(ViewCells, ViewCells, 16, 16, 1, pSpace);
    dgSpace->setGeometry(1, 1, 340, 340);

    CreateMapPanel();

    lChat = NewLabel(QStringLiteral("Чат с соперником:"), this);
    lChat->move(10, 359);
    lChat->adjustSize();

    mChat = new QPlainTextEdit(this);
    mChat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The log of a long game stays bounded: the oldest lines go first.
    mChat->setMaximumBlockCount(10000);

    eChat = new QLineEdit(this);
    eChat->installEventFilter(this);

    CreateScorePanel();

    bExitBottomRight = NewButton(QStringLiteral("Выход"), this, QRect(594, 520, 110, 25));
    connect(bExitBottomRight, &QPushButton::clicked, this, [this] { Guarded([this] { bExitClick(); }); });

    CreateStartPanel();
}

void TfrmMain::CreateMapPanel()
{
    pMap = NewPanel(this, QFrame::Panel, QFrame::Sunken, 1);
    dgMap = new TDrawGrid(MapCells, MapCells, MapCellSize, MapCellSize, 0, pMap);
    dgMap->setGeometry(1, 1, 340, 340);

    sbHor = new QScrollBar(Qt::Horizontal, pMap);
    sbHor->setGeometry(1, 341, 340, 17);
    sbVer = new QScrollBar(Qt::Vertical, pMap);
    sbVer->setGeometry(341, 1, 17, 340);
    for (QScrollBar *bar : {sbHor, sbVer}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        connect(bar, &QScrollBar::valueChanged, this, [this] { sbChange(); });
    }

    ibShowLastTurn = new TImageButton(pMap);
    ibShowLastTurn->setGeometry(342, 342, 18, 18);
    ibShowLastTurn->SetTransparent(true);
    ibShowLastTurn->SetEnabledPicture(ShowLastTurnPicture());
    connect(ibShowLastTurn, &TImageButton::clicked, this,
            [this] { Guarded([this] { ibShowLastTurnClick(); }); });
}

void TfrmMain::CreateScorePanel()
{
    pScore = NewPanel(this, QFrame::Box, QFrame::Raised, 1);

    ghScore = new TGroupHeader(QStringLiteral("Счет"), pScore);
    ghScore->setGeometry(8, 8, 126, 17);

    // The names may be long; they stop short of the scores. The scores keep their right edge so that
    // more digits grow towards the names instead of out of the panel.
    lRedName = NewLabel(QStringLiteral("Красный"), pScore);
    lRedName->setGeometry(8, 32, 112, 13);
    SetTextColor(lRedName, RedText);
    lBlueName = NewLabel(QStringLiteral("Синий"), pScore);
    lBlueName->setGeometry(8, 53, 112, 13);
    SetTextColor(lBlueName, BlueText);

    lRedScore = NewLabel(QStringLiteral("0"), pScore);
    lRedScore->setGeometry(104, 32, 30, 13);
    lRedScore->setAlignment(Qt::AlignRight | Qt::AlignTop);
    SetTextColor(lRedScore, RedText);
    lBlueScore = NewLabel(QStringLiteral("0"), pScore);
    lBlueScore->setGeometry(104, 53, 30, 13);
    lBlueScore->setAlignment(Qt::AlignRight | Qt::AlignTop);
    SetTextColor(lBlueScore, BlueText);

    lTurn = NewLabel(QString(), pScore);
    lTurn->setGeometry(8, 74, 126, 13);
    lTurn->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    bNewGame = NewButton(QStringLiteral("Новая игра"), pScore, QRect(16, 103, 110, 25));
    connect(bNewGame, &QPushButton::clicked, this, [this] { Guarded([this] { bNewGameClick(); }); });
}

void TfrmMain::CreateStartPanel()
{
    pBegin = NewPanel(this, QFrame::Box, QFrame::Raised, 2);
    pBegin->setAutoFillBackground(true);

    lPlayerName = NewLabel(QStringLiteral("Вас зовут:"), pBegin);
    lPlayerName->move(16, 44);
    lPlayerName->adjustSize();

    ghNewGame = new TGroupHeader(QStringLiteral("Новая игра"), pBegin);
    ghNewGame->setGeometry(8, 8, 384, 17);

    ePlayerName = new QLineEdit(pBegin);
    ePlayerName->setGeometry(80, 40, 304, 21);

    rgGameOptions = new TRadioGroup(
        QStringLiteral("Параметры игры"),
        {QStringLiteral("Создать новую игру"), QStringLiteral("Присоединиться к созданной игре")}, pBegin);
    rgGameOptions->setGeometry(16, 77, 368, 73);
    rgGameOptions->SetItemIndex(0);
    connect(rgGameOptions, &TRadioGroup::Click, this, [this] { Guarded([this] { rgGameOptionsClick(); }); });

    // Sits inside the radio group's frame, right of the second item, so it must lie above the group.
    eServerName = new QLineEdit(QStringLiteral("localhost"), pBegin);
    eServerName->setGeometry(232, 120, 144, 21);
    eServerName->setEnabled(false);
    eServerName->raise();

    bExit = NewButton(QStringLiteral("Выход"), pBegin, QRect(309, 166, 75, 25));
    connect(bExit, &QPushButton::clicked, this, [this] { Guarded([this] { bExitClick(); }); });
    bOk = NewButton(QStringLiteral("Ok"), pBegin, QRect(226, 166, 75, 25));
    connect(bOk, &QPushButton::clicked, this, [this] { Guarded([this] { bOkClick(); }); });

    pWaitConnection = NewPanel(pBegin, QFrame::Panel, QFrame::Raised, 1);
    pWaitConnection->setGeometry(75, 75, 250, 57);
    pWaitConnection->setFont(WindowFont(13, true));
    pWaitConnection->setAutoFillBackground(true);
    // The waiting panel is disabled with the rest of the start panel while it is shown, yet it must
    // look alive: its disabled colours are its normal ones.
    QPalette palette = pWaitConnection->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colorRole = static_cast<QPalette::ColorRole>(role);
        palette.setColor(QPalette::Disabled, colorRole, palette.color(QPalette::Active, colorRole));
    }
    pWaitConnection->setPalette(palette);
    pWaitConnection->hide();

    Starfield = new TStarfield(pWaitConnection);
    Starfield->setGeometry(1, 1, 248, 55);
    stConnection = new TStaticText(QStringLiteral("Ожидание подключения..."), pWaitConnection);
    stConnection->setGeometry(27, 21, 194, 20);
    stConnection->raise();

    // Lies above everything else until a game starts.
    pBegin->raise();
}

void TfrmMain::SetTabOrder()
{
    const QList<QWidget *> chain = {eChat,
                                    mChat,
                                    bNewGame,
                                    bExitBottomRight,
                                    ePlayerName,
                                    rgGameOptions->Item(0),
                                    rgGameOptions->Item(1),
                                    eServerName,
                                    bOk,
                                    bExit};
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TfrmMain::BindGrids()
{
    dgSpace->OnDrawCell = [this](QPainter &painter, int c, int r, const QRect &rect, TGridDrawState state) {
        dgSpaceDrawCell(painter, c, r, rect, state);
    };
    // A move's send may fail; the failure must not unwind through the toolkit's mouse handling.
    dgSpace->OnClick = [this] { Guarded([this] { dgSpaceClick(); }); };
    dgSpace->OnMouseUp = [this](Qt::MouseButton, const QPoint &) { dgSpaceMouseUp(); };

    dgMap->OnDrawCell = [this](QPainter &painter, int c, int r, const QRect &rect, TGridDrawState state) {
        dgMapDrawCell(painter, c, r, rect, state);
    };
    dgMap->OnSelectCell = [this](int c, int r) { return dgMapSelectCell(c, r); };
    dgMap->OnMouseDown = [this](Qt::MouseButton, const QPoint &) { dgMapMouseDown(); };
    dgMap->OnMouseUp = [this](Qt::MouseButton, const QPoint &) { dgMapMouseUp(); };
}

void TfrmMain::LayoutControls()
{
    struct TPlacement {
        QWidget *Control;
        QRect Design;
        TAnchors Anchors;
    };
    const TPlacement placements[] = {
        {pSpace, QRect(8, 8, 342, 342), akLeft | akTop},
        {pMap, QRect(358, 8, 359, 359), akLeft | akTop},
        {mChat, QRect(8, 375, 561, 143), akLeft | akTop | akRight | akBottom},
        {eChat, QRect(8, 522, 561, 21), akLeft | akRight | akBottom},
        {pScore, QRect(578, 374, 142, 136), akTop | akRight},
        {bExitBottomRight, QRect(594, 520, 110, 25), akRight | akBottom},
        {JvCaptionButton_Help, TCaptionHelpButton::DesignGeometry, akRight | akBottom},
        // Anchored nowhere: its centre keeps its proportional place, so it stays about centred.
        {pBegin, QRect(163, 172, 400, 207), 0},
    };
    for (const TPlacement &p : placements)
        p.Control->setGeometry(AnchoredRect(p.Design, DesignClientSize, size(), p.Anchors));
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}

// ---------------------------------------------------------------------------------------------------
// Window states

void TfrmMain::ResetGame()
{
    setMinimumWidth(width());
    StopListening();

    Space = std::make_unique<TSpace>();
    Space->OnChange = [this](TSpace &, TGrowFlags flags) { SpaceChanged(flags); };
    SpaceChanged(0);
    Space->OnWin = [this](TSpace &sender, std::int32_t color) { SpaceWin(sender, color); };

    // The map keeps showing the stretch it showed before, and board cell (0, 0) is selected under it.
    // After scrolling or centring far away that cell is no longer on the map and cannot be selected;
    // the map then goes back to where it started, around the new board's origin.
    const bool originOnMap = -MapLeft >= 0 && -MapLeft < MapCells && -MapTop >= 0 && -MapTop < MapCells;
    if (!originOnMap) {
        MapLeft = -MapCentre;
        MapTop = -MapCentre;
        HorShift = 0;
        VerShift = 0;
        UpdateScrollBars();
        // The map's current cell may already be the one selected below, which then changes nothing.
        SpaceLeft = MapLeft + dgMap->Col() - FrameReach;
        SpaceTop = MapTop + dgMap->Row() - FrameReach;
        dgMap->update();
        dgSpace->update();
    }
    dgMap->SetCol(-MapLeft);
    dgMap->SetRow(-MapTop);

    SetGameEnabled(false);
    SetWaiting(false);
    pBegin->show();
    SetMyTurn(false);
}

void TfrmMain::SetGameEnabled(bool value)
{
    const QList<QWidget *> controls = {pMap,       sbHor, sbVer,   pSpace,   dgSpace,         lChat,
                                       mChat,      eChat, pScore,  lRedName, lRedScore,       lBlueName,
                                       lBlueScore, lTurn, ghScore, bNewGame, bExitBottomRight};
    for (QWidget *control : controls)
        control->setEnabled(value);
}

void TfrmMain::SetWaiting(bool value)
{
    for (QObject *child : pBegin->children()) {
        if (auto *control = qobject_cast<QWidget *>(child))
            control->setEnabled(!value);
    }
    bExit->setEnabled(true);
    pWaitConnection->setVisible(value);
    // Only a real change starts or stops the stars.
    if (Starfield->Active() != value)
        Starfield->SetActive(value);
}

void TfrmMain::StartGame()
{
    SetWaiting(false);
    SetGameEnabled(true);
    pBegin->hide();
    eChat->setFocus();
}

void TfrmMain::SetMyTurn(bool value)
{
    FMyTurn = value;
    lTurn->setText(value ? QStringLiteral("Ваш ход") : QStringLiteral("Ход противника"));
}

void TfrmMain::SpaceWin(TSpace &, std::int32_t color)
{
    dgSpace->update();
    dgMap->update();
    if (color == cvRed)
        lRedScore->setText(IncStr(lRedScore->text()));
    else if (color == cvBlue)
        lBlueScore->setText(IncStr(lBlueScore->text()));
}

QString TfrmMain::IncStr(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok)
        throw TAppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return QString::number(value + 1);
}

void TfrmMain::rgGameOptionsClick()
{
    FCreateChosen = rgGameOptions->ItemIndex() == 0;
    eServerName->setEnabled(!FCreateChosen);
}

void TfrmMain::bExitClick()
{
    close();
}

void TfrmMain::bNewGameClick()
{
    LeaveGame([this] {
        if (!Terminating())
            ResetGame();
    });
}

void TfrmMain::bOkClick()
{
    QByteArray name = fromWindowText(ePlayerName->text());
    // Nothing below blocks: listening starts at once and the joiner's connect reports back later, so the
    // waiting panel is drawn by the event loop as usual.
    SetWaiting(true);
    if (FCreateChosen) {
        if (name.isEmpty())
            name = fromWindowText(QStringLiteral("Красный"));
        lRedName->setText(toWindowText(name));
        try {
            Session->StartCreating(name, GamePortNumber);
        } catch (const std::exception &error) {
            // The port is taken: say so, then let the player try again or join instead.
            aeMainException(error);
            SetWaiting(false);
        }
        return;
    }
    if (name.isEmpty())
        name = fromWindowText(QStringLiteral("Синий"));
    lBlueName->setText(toWindowText(name));
    Session->StartJoining(name, eServerName->text(), GamePortNumber, ConnectTimeLimit);
}

void TfrmMain::JoinFailed()
{
    ShowMessage(QStringLiteral("Невозможно соединиться с сервером"));
    SetWaiting(false);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == eChat && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        Guarded([this, key] { eChatKeyDown(key); });
    }
    return QWidget::eventFilter(watched, event);
}

// Enter sends the chat line, blanks and all; an empty input still sends the word and its blank.
void TfrmMain::eChatKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const QByteArray text = fromWindowText(eChat->text());
    SendLine("CHAT " + text);
    AddChatLine(Session->PlayerName() + "> " + text);
    eChat->clear();
}

// The peer's bytes as one line of window text. Only the CR right before the LF ends a line on the wire; one
// inside the peer's text would otherwise start a new line, in the chat log one that seems to come from
// someone else.
static QString OneLineOfPeerText(const QByteArray &bytes)
{
    return toWindowText(bytes).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

void TfrmMain::ShowOpponentName(const QByteArray &name)
{
    (Session->IsServer() ? lBlueName : lRedName)->setText(OneLineOfPeerText(name));
}

void TfrmMain::AddChatLine(const QByteArray &line)
{
    mChat->appendPlainText(OneLineOfPeerText(line));
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    FormCloseQuery(event);
}

void TfrmMain::FormCloseQuery(QCloseEvent *event)
{
    if (!FLeftGame) {
        event->ignore();
        // A second close while the joiner waits for the creator changes nothing.
        if (Session->IsLeaving())
            return;
        // The leave may end at once (the creator, or no game) or later (the joiner waits for the creator);
        // a late end closes the window again. A failure while leaving stops the close: the error goes to
        // the filter and the window stays.
        FInsideCloseQuery = true;
        Guarded([this] {
            LeaveGame([this] {
                FLeftGame = true;
                if (!FInsideCloseQuery)
                    close();
            });
        });
        FInsideCloseQuery = false;
        if (!FLeftGame)
            return;
    }
    FTerminating = true;
    event->accept();
    SaveSettingsAtClose();
}

bool TfrmMain::Terminating() const
{
    return FTerminating || QCoreApplication::closingDown();
}

void TfrmMain::WMResetGame()
{
    if (!Terminating())
        ResetGame();
}

void TfrmMain::PostResetGame()
{
    QCoreApplication::postEvent(this, new QEvent(WM_RESETGAME));
}

bool TfrmMain::event(QEvent *event)
{
    if (event->type() == WM_RESETGAME) {
        Guarded([this] { WMResetGame(); });
        return true;
    }
    if (event->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QWidget::event(event);
}

void TfrmMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        FormDeactivate();
    QWidget::changeEvent(event);
}

QString TfrmMain::ErrorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void TfrmMain::aeMainException(const std::exception &error)
{
    const QString message = QString::fromUtf8(error.what());
    // The peer closed its end in good order: nothing to tell, back to the start panel.
    if (message == QLatin1String("Connection Closed Gracefully.")) {
        ResetGame();
        return;
    }
    ShowErrorBox(ApplicationTitle(), ErrorBoxText(message));
}

// ---------------------------------------------------------------------------------------------------
// Moves and the peer

void TfrmMain::DoTurn(std::int32_t x, std::int32_t y, std::int32_t color)
{
    Space->MakeTurn(x, y, color);
    dgSpace->update();
    dgMap->update();
}

void TfrmMain::SendLine(const QByteArray &line)
{
    Session->SendLine(line);
}

void TfrmMain::LeaveGame(std::function<void()> done)
{
    Session->LeaveGame(std::move(done));
}

void TfrmMain::StopListening()
{
    Session->Reset();
}

// ---------------------------------------------------------------------------------------------------
// Grids

void TfrmMain::dgSpaceDrawCell(QPainter &painter, int column, int row, const QRect &rect,
                               TGridDrawState state)
{
    // The grid marks its current cell; the board view shows no current cell.
    if (state.Selected)
        painter.fillRect(rect, dgSpace->BackgroundColor());
    const std::int32_t value = Space->GetCell(Shown(SpaceLeft, column), Shown(SpaceTop, row));
    if (const int index = ImageIndex(value); index >= 0)
        ilBig().Draw(painter, rect.x(), rect.y(), index);
    else if (value == cvOutside)
        painter.fillRect(rect, OutsideGray);
}

void TfrmMain::dgMapDrawCell(QPainter &painter, int column, int row, const QRect &rect, TGridDrawState state)
{
    if (state.Selected)
        painter.fillRect(rect, dgMap->BackgroundColor());
    const std::int32_t value = Space->GetCell(Shown(MapLeft, column), Shown(MapTop, row));
    if (const int index = ImageIndex(value); index >= 0)
        ilSmall().Draw(painter, rect.x(), rect.y(), index);
    else if (value == cvOutside)
        painter.fillRect(rect, OutsideGray);

    // The dotted frame outlines the board view: one dot at the corner of each cell on its border.
    const int cc = dgMap->Col();
    const int cr = dgMap->Row();
    const bool onVerticalSide = (column == cc - FrameReach || column == cc + FrameReach) &&
                                row >= cr - FrameReach && row <= cr + FrameReach;
    const bool onHorizontalSide = (row == cr - FrameReach || row == cr + FrameReach) &&
                                  column >= cc - FrameReach && column <= cc + FrameReach;
    if (onVerticalSide || onHorizontalSide)
        painter.fillRect(rect.x(), rect.y(), 1, 1, Qt::black);
}

void TfrmMain::dgSpaceClick()
{
    if (!FMyTurn)
        return;
    const std::int32_t x = Shown(SpaceLeft, dgSpace->Col());
    const std::int32_t y = Shown(SpaceTop, dgSpace->Row());
    if (Space->GetCell(x, y) != cvEmpty)
        return;
    // The peer hears of the move before the board changes; a failed send leaves board and turn alone.
    SendLine("TURN " + QByteArray::number(x) + ' ' + QByteArray::number(y) + ' ' +
             QByteArray::number(Session->PlayerColor()));
    DoTurn(x, y, Session->PlayerColor());
    SetMyTurn(false);
}

void TfrmMain::dgSpaceMouseUp()
{
    eChat->setFocus();
}

void TfrmMain::dgMapMouseUp()
{
    eChat->setFocus();
    FormDeactivate();
}

// ---------------------------------------------------------------------------------------------------
// Navigation

void TfrmMain::sbChange()
{
    if (Updating)
        return;
    MapLeft = sbHor->value() + HorShift - HalfRoundedEven(sbHor->maximum()) - MapCentre;
    MapTop = sbVer->value() + VerShift - HalfRoundedEven(sbVer->maximum()) - MapCentre;
    dgMap->update();
    SpaceLeft = dgMap->Col() + MapLeft - FrameReach;
    SpaceTop = dgMap->Row() + MapTop - FrameReach;
    dgSpace->update();
}

void TfrmMain::UpdateScrollBars()
{
    const bool wasUpdating = Updating;
    Updating = true;
    sbHor->setValue(HalfRoundedEven(sbHor->maximum()) + MapLeft - HorShift + MapCentre);
    sbVer->setValue(HalfRoundedEven(sbVer->maximum()) + MapTop - VerShift + MapCentre);
    Updating = wasUpdating;
}

void TfrmMain::SpaceChanged(std::uint32_t flags)
{
    // The origins stay: neither view moves. The bars take the new extent, their mid-point following the
    // side that grew by half of its 19 new cells.
    Updating = true;
    sbHor->setMaximum(Space->GetWidth());
    if (flags & gfRight)
        HorShift += 10;
    if (flags & gfLeft)
        HorShift -= 10;
    sbVer->setMaximum(Space->GetHeight());
    if (flags & gfDown)
        VerShift += 10;
    if (flags & gfUp)
        VerShift -= 10;
    UpdateScrollBars();
    Updating = false;
    dgMap->update();
    dgSpace->update();
}

QRect TfrmMain::MapFrameRect(int column, int row) const
{
    const QRect topLeft = dgMap->CellRect(column - FrameReach, row - FrameReach);
    const QRect bottomRight = dgMap->CellRect(column + FrameReach, row + FrameReach);
    return QRect(topLeft.topLeft(), bottomRight.bottomRight()).intersected(dgMap->rect());
}

bool TfrmMain::dgMapSelectCell(int column, int row)
{
    SpaceLeft = MapLeft + column - FrameReach;
    SpaceTop = MapTop + row - FrameReach;
    dgSpace->update();
    InvalidateMapFrame();
    dgMap->update(MapFrameRect(column, row));
    if (ClipRect)
        ScrollAtClipEdges(column, row);
    return true;
}

void TfrmMain::ScrollAtClipEdges(int column, int row)
{
    const QPoint p = CursorPos();
    const QRect clip = *ClipRect;
    // The confinement's right and bottom edges lie just outside the rectangle.
    const int right = clip.x() + clip.width();
    const int bottom = clip.y() + clip.height();
    const int hStep = sbHor->maximum() / 10;
    const int vStep = sbVer->maximum() / 10;
    bool scrolled = false;
    if (p.x() < clip.left() + 5) {
        sbHor->setValue(sbHor->value() - hStep);
        scrolled = true;
    }
    if (p.x() > right - 5) {
        sbHor->setValue(sbHor->value() + hStep);
        scrolled = true;
    }
    if (p.y() < clip.top() + 5) {
        sbVer->setValue(sbVer->value() - vStep);
        scrolled = true;
    }
    if (p.y() > bottom - 5) {
        sbVer->setValue(sbVer->value() + vStep);
        scrolled = true;
    }
    // sbChange placed the board view by the cell that is still current; it belongs to the new one.
    if (scrolled) {
        SpaceLeft = MapLeft + column - FrameReach;
        SpaceTop = MapTop + row - FrameReach;
    }
}

void TfrmMain::InvalidateMapFrame()
{
    dgMap->update(MapFrameRect(dgMap->Col(), dgMap->Row()));
}

void TfrmMain::dgMapMouseDown()
{
    const QRect map(dgMap->mapToGlobal(QPoint(0, 0)), dgMap->size());
    const int marginX = FrameReach * MapCellSize;
    const int marginY = FrameReach * MapCellSize;
    ClipRect = map.adjusted(marginX, marginY, -marginX, -marginY);
    FConfinement.Confine(*ClipRect);
}

void TfrmMain::FormDeactivate()
{
    FConfinement.Release();
    ClipRect.reset();
}

void TfrmMain::CenterOn(std::int32_t x, std::int32_t y)
{
    x = std::clamp(x, -FarthestCentre, FarthestCentre);
    y = std::clamp(y, -FarthestCentre, FarthestCentre);
    dgMap->SetCol(MapCentre);
    dgMap->SetRow(MapCentre);
    dgMapSelectCell(MapCentre, MapCentre);
    MapLeft = x - dgMap->Col();
    MapTop = y - dgMap->Row();
    UpdateScrollBars();
    // Moving the board view's current cell raises its click; without the turn it places no mark.
    const bool myTurn = FMyTurn;
    FMyTurn = false;
    dgSpace->SetCol(11);
    dgSpace->SetRow(11);
    FMyTurn = myTurn;
    dgMapSelectCell(MapCentre, MapCentre);
    dgMap->update();
}

void TfrmMain::ibShowLastTurnClick()
{
    CenterOn(Session->LastTurnX(), Session->LastTurnY());
}
