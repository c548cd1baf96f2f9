// The main window's settings file and help: the placement and the player's name kept between runs, the
// help button that opens the About box, and the help action.
#include "About.h"
#include "CaptionHelpButton.h"
#include "Help.h"
#include "Main.h"
#include "PortMappingKey.h"
#include "RadioGroup.h"
#include "SoundKey.h"
#include "StartChoiceKeys.h"
#include "WindowText.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>

void TfrmMain::CreateHelpControls()
{
    // Always enabled: the About box can be opened in every state of the window.
    JvCaptionButton_Help = new TCaptionHelpButton(this);
    JvCaptionButton_Help->setObjectName(QStringLiteral("JvCaptionButton_Help"));
    JvCaptionButton_Help->setGeometry(TCaptionHelpButton::DesignGeometry);
    JvCaptionButton_Help->stackUnder(pBegin);
    connect(JvCaptionButton_Help, &TCaptionHelpButton::clicked, this,
            [this] { Guarded([this] { JvCaptionButton_HelpClick(); }); });
    JvCaptionButton_Help->setToolTip(QStringLiteral("О программе (справка по игре — F1)"));

    // F1 anywhere in the window; the help itself names the "?" button for the About box.
    a_HelpContents = new QAction(QStringLiteral("Справка"), this);
    a_HelpContents->setObjectName(QStringLiteral("a_HelpContents"));
    a_HelpContents->setProperty("category", QStringLiteral("Help"));
    a_HelpContents->setShortcut(QKeySequence(Qt::Key_F1));
    a_HelpContents->setShortcutContext(Qt::WindowShortcut);
    addAction(a_HelpContents);
    connect(a_HelpContents, &QAction::triggered, this,
            [this] { Guarded([this] { a_HelpContentsExecute(); }); });
}

void TfrmMain::SetAboutBox(TfmAbout *about)
{
    fmAbout = about;
}

TfmAbout *TfrmMain::AboutBox() const
{
    return fmAbout;
}

void TfrmMain::JvCaptionButton_HelpClick()
{
    // Modal: the main window takes no input until the box is closed.
    if (fmAbout)
        fmAbout->exec();
}

void TfrmMain::a_HelpContentsExecute()
{
    ShowHelpContents(this);
}

// Before the first reset, so that the stored values are at hand from the start; nothing is applied yet.
void TfrmMain::LoadSettingsAtCreate()
{
    AppIniFileStorage.LoadSettings();
    FPortMapping = TPortMappingKey::Read(AppIniFileStorage);
    FSound = TSoundKey::Read(AppIniFileStorage, PlatformBeeps());
    fsMain = std::make_unique<TWindowStateStore>(AppIniFileStorage, *this, *ePlayerName);
    // The start panel as the player left it: the choice, the level and the host.
    const TStartChoice choice = TStartChoiceKeys::Read(AppIniFileStorage);
    rgGameOptions->SetItemIndex(choice.GameOption);
    rgGameOptionsClick();
    cbLevel->setCurrentIndex(choice.Level);
    eServerName->setText(ToWindowText(choice.ServerName));
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        RestoreSettingsAtShow();
}

// On the first show, before the window is visible. The window opens centred at its present size unless
// the stored placement replaces that; a stored number that is not one stops the restore where it stands
// and is told in the error box.
void TfrmMain::RestoreSettingsAtShow()
{
    if (FSettingsRestored)
        return;
    FSettingsRestored = true;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Guarded([this] { fsMain->RestoreWindowState(); });
    // Said once, when the window first shows: the file was not read, so none of its settings apply.
    if (AppIniFileStorage.WasTooLarge())
        ShowMessage(
            QStringLiteral("Файл настроек tavolk.ini больше 1 МБ и не прочитан: игра начата с настройками "
                           "по умолчанию, файл оставлен как есть."));
}

// Once the close has gone ahead; the destruction then finds the state saved.
void TfrmMain::SaveSettingsAtClose()
{
    fsMain->SaveWindowState();
}

// A window destroyed without having been closed still keeps its state. The file is written here, once
// per run, whole; a file that cannot be written keeps its old contents.
void TfrmMain::SaveSettingsAtDestroy()
{
    fsMain->SaveIfNotSaved();
    // After the window's keys, so that a new file holds them first and in their usual order.
    TPortMappingKey::Write(AppIniFileStorage, FPortMapping);
    TSoundKey::Write(AppIniFileStorage, FSound);
    // The newest keys last, so that an older file keeps its order.
    TStartChoiceKeys::Write(AppIniFileStorage, {rgGameOptions->ItemIndex(), cbLevel->currentIndex(),
                                                FromWindowText(eServerName->text())});
    AppIniFileStorage.WriteSettingsFile();
}
