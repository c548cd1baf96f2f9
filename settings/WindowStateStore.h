#pragma once

#include <QByteArray>
#include <QPoint>

#include <cstdint>

class QLineEdit;
class QWidget;
class TSettingsFile;

// Keeps the main window's placement and the player's name in the section "Main" of the settings file.
// The main window calls RestoreWindowState when it is about to be shown for the first time,
// SaveWindowState when it closes, and SaveIfNotSaved while it is destroyed.
//
// The stored numbers keep the meaning of a Windows placement record, mapped onto Qt like this:
// - ShowCmd: 1 normal, 3 maximized, 2 minimized (Qt's isMinimized() stands for the minimized application).
//   On restore 1, 5, 9 are normal, 3 maximized, 2, 6, 7 minimized (shown first, then minimized), the rest
//   normal.
// - Flags: Qt has no placement flags (WPF_RESTORETOMAXIMIZED and the like are the window manager's
//   business), so the number read is kept and written back; a new file gets 0.
// - MinMaxPos: the minimized position x, y, then the maximized position x, y. Qt lets the window manager
//   place an icon, so the minimized position is "none", -1,-1, as Windows writes it, unless the file had
//   another one, which is kept. The maximized position is minus the sizing frame, the border just off the
//   screen.
// - NormPos: left, top, right, bottom of the normal (not maximized) window: left and top are the outer
//   frame's position, as QWidget::pos() and move() use it; right = left + width and bottom = top + height
//   with the normal geometry's width and height, as resize() uses them, so a save and a restore give back
//   the same window on every platform.
// - PixelsPerInch: the primary screen's logical dots per inch, rounded; the placement is applied only
//   when it matches.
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

    bool IsSaved() const { return FSaved; }
    // True when the restore moved and sized the window; otherwise the window keeps its design place
    // (centred on the screen).
    bool PlacementApplied() const { return FPlacementApplied; }

    // "(1280x1024)" for the primary screen.
    static QByteArray ScreenSuffix();
    static std::int32_t CurrentPixelsPerInch();
    // The window system's sizing frame; Qt does not tell, so the classic Windows frame of 4 pixels.
    static constexpr int SizingFrame = 4;

private:
    struct TRect {
        std::int32_t Left, Top, Right, Bottom;
    };
    struct TPlacement {
        std::int32_t Flags = 0;
        QPoint MinPosition{-1, -1};
        QPoint MaxPosition{-SizingFrame, -SizingFrame};
        TRect Normal{0, 0, 0, 0};
    };

    TRect CurrentNormalRect() const;
    void ApplyNormalRect(const TRect &rect);
    void ApplyShowCommand(std::int32_t showCommand);

    TSettingsFile &FSettings;
    QWidget &FWindow;
    QLineEdit &FPlayerName;
    TPlacement FPlacement;
    bool FRestored = false;
    bool FSaved = false;
    bool FPlacementApplied = false;
};
