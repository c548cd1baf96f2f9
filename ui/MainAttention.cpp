// The window in the background: what the opponent does there asks the desktop for the player's
// attention (the task bar's urgency hint) and, when the Sound key allows, beeps.
#include "Main.h"

#include <QApplication>
#include <QGuiApplication>

// The beep goes through the windowing system's own bell: X11, Windows and macOS have one; elsewhere
// (Wayland, a headless platform) QApplication::beep does nothing, so the key starts off there.
bool TfrmMain::PlatformBeeps()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("windows") ||
           platform == QLatin1String("cocoa");
}

void TfrmMain::AskDesktopForAttention()
{
    // 0: the hint stays until the player comes back to the window.
    QApplication::alert(this, 0);
    if (FSound)
        QApplication::beep();
}

// A player at the window sees for himself; only a window in the background asks.
void TfrmMain::NoticeInBackground()
{
    if (!isActiveWindow() && AskForAttention)
        AskForAttention();
}
