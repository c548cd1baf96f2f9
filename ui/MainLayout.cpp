// The main window's controls: their construction, texts, colours and fonts, the tab order, and where they
// go as the window is resized. Each control's object name is its name in the program, so that the
// controls can be found by it.
#include "Anchors.h"
#include "CaptionHelpButton.h"
#include "ChatLog.h"
#include "ChatView.h"
#include "DrawGrid.h"
#include "FontSubstitutes.h"
#include "GroupHeader.h"
#include "ImageButton.h"
#include "JoinAddressList.h"
#include "LineFramer.h"
#include "Main.h"
#include "RadioGroup.h"
#include "Resources.h"
#include "SentTextBox.h"
#include "Starfield.h"
#include "StaticText.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <string_view>

namespace
{
const QSize DesignClientSize(726, 554);
// The start panel's third item, "Играть с компьютером": the radio group, the panel and its buttons grow or
// move down by one item's height.
constexpr int ComputerItemHeight = 27;
constexpr int DesignBeginHeight = 207 + ComputerItemHeight;

const QColor RedText(244, 67, 67);
const QColor BlueText(98, 131, 219);

template <typename TControl> TControl *Named(TControl *control, const char *name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

QFont WindowFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFrame *NewPanel(const char *name, QWidget *parent, QFrame::Shape shape, QFrame::Shadow shadow, int lineWidth)
{
    auto *panel = Named(new QFrame(parent), name);
    panel->setFrameShape(shape);
    panel->setFrameShadow(shadow);
    panel->setLineWidth(lineWidth);
    panel->setMidLineWidth(0);
    return panel;
}

QLabel *NewLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = Named(new QLabel(text, parent), name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton *NewButton(const char *name, const QString &text, QWidget *parent, const QRect &geometry)
{
    auto *button = Named(new QPushButton(text, parent), name);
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

// The most a box may hold so that the line it makes, the command word, its blank, the text and the CR, still
// fits the peer's line limit. A Windows-1251 character is one byte, so characters count as bytes.
int MaxTypedLength(std::string_view word)
{
    return int(TLineFramer::MaxLineLength - qsizetype(word.size()) - 2);
}
} // namespace

void TfrmMain::SetUpWindow()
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
}

void TfrmMain::CreateControls()
{
    pSpace = NewPanel("pSpace", this, QFrame::Panel, QFrame::Sunken, 1);
    dgSpace = Named(new TDrawGrid(TViewport::ViewCells, TViewport::ViewCells, 16, 16, 1, pSpace), "dgSpace");
    dgSpace->setGeometry(1, 1, 340, 340);

    CreateMapPanel();

    lChat = NewLabel("lChat", QStringLiteral("Чат с соперником:"), this);
    lChat->move(10, 359);
    lChat->adjustSize();

    mChat = Named(new TChatView(this), "mChat");
    mChat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The log of a long game stays bounded: the oldest lines go first.
    FChatLog = new TChatLog(*mChat);

    eChat = Named(new QLineEdit(this), "eChat");
    eChat->setMaxLength(MaxTypedLength("CHAT"));
    ShowTypedTextAsSent(*eChat);

    pReplay = Named(new QWidget(this), "pReplay");
    auto *replayButtons = new QHBoxLayout(pReplay);
    replayButtons->setContentsMargins(0, 0, 0, 0);
    replayButtons->setSpacing(2);
    const auto replayButton = [&](const char *name, QStyle::StandardPixmap icon, const QString &tip) {
        auto *button = Named(new QToolButton(pReplay), name);
        button->setIcon(style()->standardIcon(icon));
        button->setIconSize(QSize(14, 14));
        button->setFixedSize(28, 21);
        button->setToolTip(tip);
        button->setFocusPolicy(Qt::NoFocus);
        replayButtons->addWidget(button);
        return button;
    };
    bReplayFirst =
        replayButton("bReplayFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("К началу (Home)"));
    bReplayBack = replayButton("bReplayBack", QStyle::SP_MediaSeekBackward, QStringLiteral("Ход назад (←)"));
    bReplayForward =
        replayButton("bReplayForward", QStyle::SP_MediaSeekForward, QStringLiteral("Ход вперёд (→)"));
    bReplayLast = replayButton("bReplayLast", QStyle::SP_MediaSkipForward, QStringLiteral("К концу (End)"));
    replayButtons->addStretch();
    pReplay->hide();

    CreateScorePanel();

    bExitBottomRight = NewButton("bExitBottomRight", QStringLiteral("Выход"), this, QRect(594, 520, 110, 25));

    CreateStartPanel();
}

void TfrmMain::CreateMapPanel()
{
    pMap = NewPanel("pMap", this, QFrame::Panel, QFrame::Sunken, 1);
    dgMap = Named(new TDrawGrid(TViewport::MapCells, TViewport::MapCells, 3, 3, 0, pMap), "dgMap");
    dgMap->setGeometry(1, 1, 340, 340);

    sbHor = Named(new QScrollBar(Qt::Horizontal, pMap), "sbHor");
    sbHor->setGeometry(1, 341, 340, 17);
    sbVer = Named(new QScrollBar(Qt::Vertical, pMap), "sbVer");
    sbVer->setGeometry(341, 1, 17, 340);
    for (QScrollBar *bar : {sbHor, sbVer}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        bar->setPageStep(1);
    }

    ibShowLastTurn = Named(new TImageButton(pMap), "ibShowLastTurn");
    ibShowLastTurn->setGeometry(342, 342, 18, 18);
    ibShowLastTurn->SetTransparent(true);
    ibShowLastTurn->SetEnabledPicture(ShowLastTurnPicture());
}

void TfrmMain::CreateScorePanel()
{
    pScore = NewPanel("pScore", this, QFrame::Box, QFrame::Raised, 1);

    ghScore = Named(new TGroupHeader(QStringLiteral("Счет"), pScore), "ghScore");
    ghScore->setGeometry(8, 8, 126, 17);

    // The names may be long; they stop short of the scores. The scores keep their right edge so that
    // more digits grow towards the names instead of out of the panel.
    lRedName = NewLabel("lRedName", QStringLiteral("Красный"), pScore);
    lRedName->setGeometry(8, 32, 112, 13);
    SetTextColor(lRedName, RedText);
    lBlueName = NewLabel("lBlueName", QStringLiteral("Синий"), pScore);
    lBlueName->setGeometry(8, 53, 112, 13);
    SetTextColor(lBlueName, BlueText);

    lRedScore = NewLabel("lRedScore", QStringLiteral("0"), pScore);
    lRedScore->setGeometry(104, 32, 30, 13);
    lRedScore->setAlignment(Qt::AlignRight | Qt::AlignTop);
    SetTextColor(lRedScore, RedText);
    lBlueScore = NewLabel("lBlueScore", QStringLiteral("0"), pScore);
    lBlueScore->setGeometry(104, 53, 30, 13);
    lBlueScore->setAlignment(Qt::AlignRight | Qt::AlignTop);
    SetTextColor(lBlueScore, BlueText);

    lTurn = NewLabel("lTurn", QString(), pScore);
    lTurn->setGeometry(8, 74, 126, 13);
    lTurn->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    bNewGame = NewButton("bNewGame", QStringLiteral("Новая игра"), pScore, QRect(16, 103, 110, 25));

    // Right of the turn line, whose centred text stops short of it; the panel keeps its size and places.
    bTakeBack = Named(new QToolButton(pScore), "bTakeBack");
    bTakeBack->setGeometry(116, 71, 18, 18);
    bTakeBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    bTakeBack->setIconSize(QSize(12, 12));
    bTakeBack->setAutoRaise(true);
    bTakeBack->setFocusPolicy(Qt::NoFocus);
    bTakeBack->setToolTip(QStringLiteral("Ход назад (Ctrl+Z)"));
    bTakeBack->hide();
}

void TfrmMain::CreateStartPanel()
{
    pBegin = NewPanel("pBegin", this, QFrame::Box, QFrame::Raised, 2);
    pBegin->setAutoFillBackground(true);

    lPlayerName = NewLabel("lPlayerName", QStringLiteral("Вас зовут:"), pBegin);
    lPlayerName->move(16, 44);
    lPlayerName->adjustSize();

    ghNewGame = Named(new TGroupHeader(QStringLiteral("Новая игра"), pBegin), "ghNewGame");
    ghNewGame->setGeometry(8, 8, 384, 17);

    ePlayerName = Named(new QLineEdit(pBegin), "ePlayerName");
    ePlayerName->setGeometry(80, 40, 304, 21);
    // Also cuts a longer name read from the settings file.
    ePlayerName->setMaxLength(MaxTypedLength("NAME"));
    ShowTypedTextAsSent(*ePlayerName);

    rgGameOptions = Named(new TRadioGroup(QStringLiteral("Параметры игры"),
                                          {QStringLiteral("Создать новую игру"),
                                           QStringLiteral("Присоединиться к созданной игре"),
                                           QStringLiteral("Играть с компьютером")},
                                          pBegin),
                          "rgGameOptions");
    // The third item adds one item's height below the two of a network game; the items keep their places.
    rgGameOptions->setGeometry(16, 77, 368, 73 + ComputerItemHeight);
    rgGameOptions->SetItemIndex(0);

    // Sits inside the radio group's frame, right of the second item, so it must lie above the group.
    eServerName = Named(new QLineEdit(QStringLiteral("localhost"), pBegin), "eServerName");
    eServerName->setGeometry(232, 120, 144, 21);
    eServerName->raise();

    // The computer's level, in the same place beside the third item.
    cbLevel = Named(new QComboBox(pBegin), "cbLevel");
    cbLevel->addItems({QStringLiteral("Лёгкий"), QStringLiteral("Средний"), QStringLiteral("Сильный")});
    cbLevel->setCurrentIndex(1);
    cbLevel->setGeometry(232, 120 + ComputerItemHeight, 144, 21);
    cbLevel->raise();

    bExit = NewButton("bExit", QStringLiteral("Выход"), pBegin, QRect(309, 166 + ComputerItemHeight, 75, 25));
    bOk = NewButton("bOk", QStringLiteral("Ok"), pBegin, QRect(226, 166 + ComputerItemHeight, 75, 25));
    lGameEnd = NewLabel("lGameEnd", QString(), pBegin);
    lGameEnd->setGeometry(16, 166 + ComputerItemHeight, 202, 25);
    lGameEnd->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lGameEnd->hide();
    bResumeComputer = NewButton("bResumeComputer", QStringLiteral("Продолжить партию с компьютером"), pBegin,
                                QRect(16, 166 + ComputerItemHeight, 202, 25));
    bResumeComputer->hide();

    pWaitConnection = NewPanel("pWaitConnection", pBegin, QFrame::Panel, QFrame::Raised, 1);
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

    Starfield = Named(new TStarfield(pWaitConnection), "Starfield");
    Starfield->setGeometry(1, 1, 248, 55);
    stConnection =
        Named(new TStaticText(QStringLiteral("Ожидание подключения..."), pWaitConnection), "stConnection");
    stConnection->setGeometry(27, 21, 194, 20);
    stConnection->raise();
    wJoinAddresses = Named(new TJoinAddressList(pWaitConnection), "wJoinAddresses");
    wJoinAddresses->setFont(WindowFont(11));
    wJoinAddresses->hide();
    bCancelJoin = NewButton("bCancelJoin", QStringLiteral("Отмена"), pWaitConnection, QRect(85, 59, 80, 25));
    bCancelJoin->setFont(WindowFont(11));
    bCancelJoin->hide();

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
                                    rgGameOptions->Item(2),
                                    cbLevel,
                                    bResumeComputer,
                                    bOk,
                                    bExit,
                                    bCancelJoin};
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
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
        {pReplay, QRect(8, 522, 561, 21), akLeft | akRight | akBottom},
        {pScore, QRect(578, 374, 142, 136), akTop | akRight},
        {bExitBottomRight, QRect(594, 520, 110, 25), akRight | akBottom},
        {JvCaptionButton_Help, TCaptionHelpButton::DesignGeometry, akRight | akBottom},
        // Anchored nowhere: its centre keeps its proportional place, so it stays about centred.
        {pBegin, QRect(163, 172, 400, DesignBeginHeight), 0},
    };
    for (const TPlacement &p : placements)
        p.Control->setGeometry(AnchoredRect(p.Design, DesignClientSize, size(), p.Anchors));
    // A start panel grown for the creator's addresses keeps its top-left where the design height puts it.
    pBegin->resize(pBegin->width(), FBeginHeight);
}

void TfrmMain::PlaceWaitingPanel(bool withAddresses)
{
    constexpr int starsHeight = 55;
    QRect panel(75, 75, 250, starsHeight + 2);
    wJoinAddresses->setVisible(withAddresses);
    // The joiner's panel grows by a row for "Отмена", below the stars.
    if (bCancelJoin->isVisibleTo(pWaitConnection))
        panel.setHeight(starsHeight + 2 + 31);
    if (withAddresses) {
        // Across the start panel below its header, down to just above the buttons.
        panel = QRect(8, 30, 384, 0);
        wJoinAddresses->resize(panel.width() - 2, wJoinAddresses->height());
        const int listHeight = wJoinAddresses->NeededHeight();
        wJoinAddresses->setGeometry(1, starsHeight + 4, panel.width() - 2, listHeight);
        panel.setHeight(starsHeight + 4 + listHeight + 1);
    }
    pWaitConnection->setGeometry(panel);
    Starfield->setGeometry(1, 1, panel.width() - 2, starsHeight);
    stConnection->move(27 + (panel.width() - 250) / 2, 21);
    FBeginHeight = std::max(DesignBeginHeight, panel.bottom() + 1 + 8 + 25 + 8);
    bOk->move(226, FBeginHeight - 41);
    bExit->move(309, FBeginHeight - 41);
    lGameEnd->move(16, FBeginHeight - 41);
    bResumeComputer->move(16, FBeginHeight - 41);
    LayoutControls();
}
