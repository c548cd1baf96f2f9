// The main window itself: its construction and wiring, the window's events, closing, the failure filter,
// and navigation over the board with the map, the bars and centring.
#include "Main.h"

#include "DrawGrid.h"
#include "Game.h"
#include "ImageButton.h"
#include "PortMapper.h"
#include "RadioGroup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>

QString ApplicationTitle()
{
    return QStringLiteral("Таволк крестики-нолики");
}

namespace
{
enum TGameFileKind { gfSave, gfOpen, gfExport };

// The save, open or export dialog for a game file. Qt's own dialog, shown where the desktop offers none,
// speaks English unless told otherwise; a name typed without an extension gets the kind's own.
// A question box answered "Да" (Enter) or "Нет" (Esc), its text shown as typed.
void MakeYesNoQuestion(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
}

QString AskGameFile(QWidget *parent, TGameFileKind kind, const QString &path)
{
    const bool save = kind != gfOpen;
    const QString title = kind == gfSave   ? QStringLiteral("Сохранить партию")
                          : kind == gfOpen ? QStringLiteral("Открыть партию")
                                           : QStringLiteral("Экспорт для движков");
    const QString filter = kind == gfExport ? QStringLiteral("Позиции для движков (*.psq);;Все файлы (*)")
                                            : QStringLiteral("Партии (*.tvg);;Все файлы (*)");
    QFileDialog dialog(parent, title, path, filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(kind == gfExport ? QStringLiteral("psq") : QStringLiteral("tvg"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Имя файла:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Тип файлов:"));
    dialog.setLabelText(QFileDialog::Accept, save ? QStringLiteral("Сохранить") : QStringLiteral("Открыть"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Отмена"));
    if (save && QFileInfo(path).isDir())
        dialog.setDirectory(path);
    else if (save)
        dialog.selectFile(path);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}
} // namespace

TfrmMain::TfrmMain(QWidget *parent, const QString &settingsPath)
    : QWidget(parent), AppIniFileStorage(settingsPath)
{
    SetUpWindow();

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
    AskForAttention = [this] { AskDesktopForAttention(); };
    AskSavePath = [this](const QString &suggested) { return AskGameFile(this, gfSave, suggested); };
    AskOpenPath = [this](const QString &folder) { return AskGameFile(this, gfOpen, folder); };
    AskExportPath = [this](const QString &suggested) { return AskGameFile(this, gfExport, suggested); };
    AskTakeBackConsent = [this](std::function<void(bool grant)> answer) {
        auto *box = new QMessageBox(QMessageBox::Question, ApplicationTitle(),
                                    QStringLiteral("Соперник просит взять ход назад. Разрешить?"),
                                    QMessageBox::Yes | QMessageBox::No, this);
        MakeYesNoQuestion(*box);
        box->setAttribute(Qt::WA_DeleteOnClose);
        connect(box, &QMessageBox::finished, this,
                [answer = std::move(answer)](int result) { answer(result == QMessageBox::Yes); });
        FTakeBackBox = box;
        box->show();
    };
    // Closed from here the box gives no answer: the question is over already.
    CloseTakeBackQuestion = [this] {
        if (FTakeBackBox) {
            FTakeBackBox->disconnect(this);
            FTakeBackBox->close();
        }
    };
    AskConfirm = [this](const QString &text) {
        QMessageBox box(QMessageBox::Question, ApplicationTitle(), text, QMessageBox::Yes | QMessageBox::No,
                        this);
        MakeYesNoQuestion(box);
        return box.exec() == QMessageBox::Yes;
    };
    CursorPos = [] { return QCursor::pos(); };

    FGame = std::make_unique<TGame>(static_cast<TGameObserver &>(*this));

    CreateControls();
    CreateHelpControls();
    LoadSettingsAtCreate();
    LoadKeptComputerGame();
    FGame->PortMapper().SetEnabled(FPortMapping);
    SetTabOrder();
    ConnectControls();
    BindGrids();
    LayoutControls();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            FormDeactivate();
    });

    Viewport.PlaceView(dgMap->Col(), dgMap->Row());
    ResetGame();
    ePlayerName->setFocus();
}

TfrmMain::~TfrmMain()
{
    KeepFinishedGame();
    KeepComputerGame();
    SaveSettingsAtDestroy();
    // Before the controls go: the game's end takes the mapping off the router and stops the computer.
    FGame.reset();
}

// Every handler that can fail runs guarded, so that its failure never unwinds through the toolkit.
void TfrmMain::ConnectControls()
{
    for (QScrollBar *bar : {sbHor, sbVer})
        connect(bar, &QScrollBar::valueChanged, this, [this] { sbChange(); });
    connect(ibShowLastTurn, &TImageButton::clicked, this,
            [this] { Guarded([this] { ibShowLastTurnClick(); }); });
    eChat->installEventFilter(this);
    connect(bNewGame, &QPushButton::clicked, this, [this] { Guarded([this] { bNewGameClick(); }); });
    connect(bTakeBack, &QToolButton::clicked, this, [this] { Guarded([this] { bTakeBackClick(); }); });
    auto *takeBackKey = new QShortcut(QKeySequence::Undo, this);
    connect(takeBackKey, &QShortcut::activated, this, [this] { Guarded([this] { bTakeBackClick(); }); });
    auto *saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, [this] { Guarded([this] { SaveGameClick(); }); });
    auto *openKey = new QShortcut(QKeySequence::Open, this);
    connect(openKey, &QShortcut::activated, this, [this] { Guarded([this] { OpenGameClick(); }); });
    auto *exportKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    connect(exportKey, &QShortcut::activated, this, [this] { Guarded([this] { ExportGameClick(); }); });
    // The replay's keys belong to its bar: while it is hidden they leave the arrows to the start panel.
    const std::pair<QToolButton *, std::pair<Qt::Key, int>> replaySteps[] = {
        {bReplayFirst, {Qt::Key_Home, -1'000'000'000}},
        {bReplayBack, {Qt::Key_Left, -1}},
        {bReplayForward, {Qt::Key_Right, 1}},
        {bReplayLast, {Qt::Key_End, 1'000'000'000}}};
    for (const auto &[button, keyAndStep] : replaySteps) {
        const int step = keyAndStep.second;
        connect(button, &QToolButton::clicked, this,
                [this, step] { Guarded([this, step] { ReplayStep(step); }); });
        auto *key = new QShortcut(QKeySequence(keyAndStep.first), pReplay);
        connect(key, &QShortcut::activated, this,
                [this, step] { Guarded([this, step] { ReplayStep(step); }); });
    }
    dgSpace->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dgSpace, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { Guarded([this, position] { dgSpaceContextMenu(position); }); });
    connect(bExitBottomRight, &QPushButton::clicked, this, [this] { Guarded([this] { bExitClick(); }); });
    connect(rgGameOptions, &TRadioGroup::Click, this, [this] { Guarded([this] { rgGameOptionsClick(); }); });
    connect(bExit, &QPushButton::clicked, this, [this] { Guarded([this] { bExitClick(); }); });
    connect(bOk, &QPushButton::clicked, this, [this] { Guarded([this] { bOkClick(); }); });
    connect(bResumeComputer, &QPushButton::clicked, this,
            [this] { Guarded([this] { bResumeComputerClick(); }); });
    connect(bCancelJoin, &QPushButton::clicked, this, [this] { Guarded([this] { bCancelJoinClick(); }); });
    connect(cbLevel, &QComboBox::activated, this, [this] { Guarded([this] { ChooseOption(2); }); });
    connect(eServerName, &QLineEdit::textEdited, this, [this] { Guarded([this] { ChooseOption(1); }); });
}

void TfrmMain::BindGrids()
{
    FGridPainter.IsLastMove = [this](std::int32_t x, std::int32_t y) {
        return ShownSpace().IsLastMark(x, y);
    };
    dgSpace->OnDrawCell = [this](QPainter &painter, int c, int r, const QRect &rect, TGridDrawState state) {
        dgSpaceDrawCell(painter, c, r, rect, state);
    };
    // A move's send may fail; the failure must not unwind through the toolkit's mouse handling.
    dgSpace->OnClick = [this] { Guarded([this] { dgSpaceClick(); }); };
    dgSpace->OnMouseUp = [this](Qt::MouseButton, const QPoint &) { dgSpaceMouseUp(); };

    dgMap->OnDrawCell = [this](QPainter &painter, int c, int r, const QRect &rect, TGridDrawState state) {
        dgMapDrawCell(painter, c, r, rect, state);
    };
    dgMap->OnDrawBackground = [this](QPainter &painter, const QRect &area) {
        FGridPainter.DrawMapBackground(painter, ShownSpace(), *dgMap, area);
    };
    dgMap->OnSelectCell = [this](int c, int r) { return dgMapSelectCell(c, r); };
    dgMap->OnMouseDown = [this](Qt::MouseButton, const QPoint &) { dgMapMouseDown(); };
    dgMap->OnMouseUp = [this](Qt::MouseButton, const QPoint &) { dgMapMouseUp(); };
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Against the computer Ctrl+Z takes a move back even from the chat line, whose own undo would take it; in
    // a network game it stays the line's, since asking the peer by mistake is a message to him.
    if (watched == eChat && event->type() == QEvent::ShortcutOverride && bTakeBack->isVisible() &&
        FGame->Role() == TGame::TRole::roComputer &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Undo)) {
        event->ignore();
        return true;
    }
    if (watched == eChat && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        Guarded([this, key] { eChatKeyDown(key); });
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    FormCloseQuery(event);
}

void TfrmMain::FormCloseQuery(QCloseEvent *event)
{
    // A close that comes back once the leave is over, or one made while leaving, was agreed to already. A
    // game against the computer loses nothing: it is kept for the next start.
    const bool kept = FGame->Role() == TGame::TRole::roComputer && !KeptComputerGamePath().isEmpty();
    if (!FLeftGame && !FGame->Session().IsLeaving() && !kept && !ConfirmLeave()) {
        event->ignore();
        return;
    }
    if (!FLeftGame) {
        event->ignore();
        // The joiner waits for the creator: the close goes ahead when that leave is over, whether the close
        // or "Новая игра" began it.
        if (FGame->Session().IsLeaving()) {
            FCloseWhenLeft = true;
            return;
        }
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
    if (Terminating())
        return;
    const bool played = FGame->Started();
    ResetGame();
    // The opponent ended it: left, started anew or lost the connection.
    if (played)
        ShowGameEnd(QStringLiteral("Соперник вышел. Счёт %1:%2")
                        .arg(FGame->Score().Red())
                        .arg(FGame->Score().Blue()));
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
// Grids

void TfrmMain::dgSpaceDrawCell(QPainter &painter, int column, int row, const QRect &rect,
                               TGridDrawState state)
{
    FGridPainter.DrawSpaceCell(painter, ShownSpace(), *dgSpace, column, row, rect, state);
}

void TfrmMain::dgMapDrawCell(QPainter &painter, int column, int row, const QRect &rect, TGridDrawState state)
{
    FGridPainter.DrawMapCell(painter, ShownSpace(), *dgMap, column, row, rect, state);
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
    Viewport.FollowBars(sbHor->value(), sbHor->maximum(), sbVer->value(), sbVer->maximum());
    dgMap->update();
    Viewport.PlaceView(dgMap->Col(), dgMap->Row());
    dgSpace->update();
}

void TfrmMain::UpdateScrollBars()
{
    const bool wasUpdating = Updating;
    Updating = true;
    sbHor->setValue(Viewport.HorBarPosition(sbHor->maximum()));
    sbVer->setValue(Viewport.VerBarPosition(sbVer->maximum()));
    Updating = wasUpdating;
}

void TfrmMain::SpaceChanged(std::uint32_t flags)
{
    // The origins stay: neither view moves. The bars take the new extent.
    Updating = true;
    sbHor->setMaximum(ShownSpace().GetWidth());
    sbVer->setMaximum(ShownSpace().GetHeight());
    Viewport.Grow(flags);
    UpdateScrollBars();
    Updating = false;
    dgMap->update();
    dgSpace->update();
}

QRect TfrmMain::MapFrameRect(int column, int row) const
{
    constexpr int reach = TViewport::FrameReach;
    const QRect topLeft = dgMap->CellRect(column - reach, row - reach);
    const QRect bottomRight = dgMap->CellRect(column + reach, row + reach);
    return QRect(topLeft.topLeft(), bottomRight.bottomRight()).intersected(dgMap->rect());
}

bool TfrmMain::dgMapSelectCell(int column, int row)
{
    Viewport.PlaceView(column, row);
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
    if (scrolled)
        Viewport.PlaceView(column, row);
}

void TfrmMain::InvalidateMapFrame()
{
    dgMap->update(MapFrameRect(dgMap->Col(), dgMap->Row()));
}

void TfrmMain::dgMapMouseDown()
{
    // The pointer stays ten cells inside the map on every side.
    const QRect map(dgMap->mapToGlobal(QPoint(0, 0)), dgMap->size());
    const QPoint margin = dgMap->CellRect(TViewport::FrameReach, TViewport::FrameReach).topLeft();
    ClipRect = map.adjusted(margin.x(), margin.y(), -margin.x(), -margin.y());
    FConfinement.Confine(*ClipRect);
}

void TfrmMain::FormDeactivate()
{
    FConfinement.Release();
    ClipRect.reset();
}

void TfrmMain::CenterOn(std::int32_t x, std::int32_t y)
{
    constexpr int centre = TViewport::MapCentre;
    dgMap->SetCol(centre);
    dgMap->SetRow(centre);
    dgMapSelectCell(centre, centre);
    // The grid always takes the selection, so its centre cell now shows (x, y).
    Viewport.CenterMapOn(x, y);
    UpdateScrollBars();
    // Moving the board view's current cell raises its click, which must place no mark.
    FPlacingView = true;
    dgSpace->SetCol(11);
    dgSpace->SetRow(11);
    FPlacingView = false;
    dgMapSelectCell(centre, centre);
    dgMap->update();
}
