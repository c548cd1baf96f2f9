#pragma once

#include "WindowStateKeys.h"

#include <QByteArray>
#include <QRect>

#include <cstdint>

class QLineEdit;
class QWidget;
class TSettingsFile;

// Keeps the main window's placement and the player's name in the section "Main" of the settings file
// (TWindowStateKeys says what the stored numbers mean). The main window calls RestoreWindowState when it is
// about to be shown for the first time, SaveWindowState when it closes, and SaveIfNotSaved while it is
// destroyed.
//
// The placement record maps onto Qt like this:
// - The show state: Qt's isMinimized() stands for the minimized application. A minimized state read is
//   shown normal first, then minimized.
// - Flags: Qt has no placement flags (WPF_RESTORETOMAXIMIZED and the like are the window manager's
//   business), so the number read is only carried back to the file.
// - The minimized position: Qt lets the window manager place an icon, so it stays "none", -1,-1, as
//   Windows writes it, unless the file had another one, which is kept. The maximized position is minus the
//   sizing frame, the border just off the screen.
// - The normal rectangle: left and top are the outer frame's position, as QWidget::pos() reports it;
//   right = left + width and bottom = top + height with the normal geometry's width and height, as
//   resize() uses them. The save and the restore both turn the client area into the frame and back with
//   the frame's margins the window reports at that moment (WindowFrame.h), so that a save and a restore
//   give back the same window on every platform. The restore moves a frame whose title bar would be out of
//   the player's reach onto the nearest screen's available area, without changing the size.
// - Pixels per inch: the primary screen's logical dots per inch, rounded.
class TWindowStateStore
{
public:
    // The window and the name box must outlive the store.
    TWindowStateStore(TSettingsFile &settings, QWidget &window, QLineEdit &playerName);

    // Applies the stored placement, window state and name. A stored integer that is not one throws
    // TConvertError; what was applied before the bad value stays (the caller hands the error to the
    // application's error box). Runs once: later calls do nothing.
    void RestoreWindowState();
    // Writes the nine keys into the settings image and marks the state as saved.
    void SaveWindowState();
    // For the window's destruction: saves unless SaveWindowState already ran.
    void SaveIfNotSaved();

    // True when the restore moved and sized the window; otherwise the window keeps its design place
    // (centred on the screen).
    bool PlacementApplied() const { return FPlacementApplied; }

    // "(1280x1024)" for the primary screen.
    static QByteArray ScreenSuffix();
    static std::int32_t CurrentPixelsPerInch();

private:
    TWindowStateKeys Keys() const;
    TWindowPlacement::TRect CurrentNormalRect() const;
    // Returns the rectangle as applied: moved where its title bar can be reached, held to the desktop.
    TWindowPlacement::TRect ApplyNormalRect(const TWindowPlacement::TRect &rect);
    void ApplyShowState(TShowState state);

    TSettingsFile &FSettings;
    QWidget &FWindow;
    QLineEdit &FPlayerName;
    TWindowPlacement FPlacement;
    bool FRestored = false;
    bool FSaved = false;
    bool FPlacementApplied = false;
    // What the restore applied, and the normal geometry the window reported right after it.
    TWindowPlacement::TRect FRestoredRect{0, 0, 0, 0};
    QRect FRestoredGeometry;
};
