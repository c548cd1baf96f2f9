#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

class TSettingsFile;

// The main window's placement as a Windows placement record holds it.
struct TWindowPlacement {
    // The window system's sizing frame; Qt does not tell, so the classic Windows frame of 4 pixels.
    static constexpr int SizingFrame = 4;

    struct TRect {
        std::int32_t Left, Top, Right, Bottom;
    };
    std::int32_t Flags = 0;
    QPoint MinPosition{-1, -1};
    QPoint MaxPosition{-SizingFrame, -SizingFrame};
    TRect Normal{0, 0, 0, 0};
};

enum class TShowState { ssNormal, ssMinimized, ssMaximized };

// The nine keys of the section "Main" that keep the main window's placement and the player's name, in
// the numbers of a Windows placement record:
// - FormVersion: a negative one restores nothing; 0 is written.
// - ShowCmd: 1 normal, 3 maximized, 2 minimized are written; on reading 3 is maximized, 2, 6, 7 are
//   minimized and every other number is normal.
// - Flags: kept as read and written back; a new file gets 0.
// - PixelsPerInch: the screen's logical dots per inch; a placement is applied only when it matches, and a
//   missing key counts as a match.
// - MinMaxPos: the minimized position x, y, then the maximized position x, y. NormPos: left, top, right,
//   bottom of the normal window. Both lists are written twice, once under a key carrying the screen's
//   size, e.g. "NormPos(1280x1024)", which wins on reading, and once under the plain key.
// - ePlayerName_Text: the name, Windows-1251.
class TWindowStateKeys
{
public:
    // Stored coordinates are whatever the file says; they are held within Qt's largest widget size
    // (QWIDGETSIZE_MAX) so that the window's geometry arithmetic cannot overflow.
    static constexpr std::int32_t CoordinateLimit = (1 << 24) - 1;

    // The screen the window stands on: its size picks the lists' keys, its pixels per inch decide whether
    // a stored placement still fits. The settings must outlive the keys.
    TWindowStateKeys(TSettingsFile &settings, QSize screenSize, std::int32_t pixelsPerInch);

    // "(1280x1024)", what the lists' keys carry for a screen of that size.
    static QByteArray ScreenSuffix(QSize screenSize);

    // The reads throw TConvertError where a stored integer is not one.
    bool RestoresState() const;
    // Reads Flags and the two lists over `placement`, whose normal rectangle is the window's present one
    // and stands in for numbers missing from NormPos. True when the normal rectangle is to be applied: a
    // list is stored, at these pixels per inch, and the rectangle is wider than nothing. On false the
    // caller keeps its own placement.
    bool ReadPlacement(TWindowPlacement &placement) const;
    TShowState ReadShowState() const;
    // None when the key is missing.
    std::optional<QString> ReadPlayerName() const;

    void Write(TShowState state, const TWindowPlacement &placement, const QString &playerName);

private:
    QByteArray ListText(const QByteArray &key) const;

    TSettingsFile &FSettings;
    QByteArray FScreenSuffix;
    std::int32_t FPixelsPerInch;
};
