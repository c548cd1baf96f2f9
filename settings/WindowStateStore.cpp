/*
 * Restores a window's position, size, show state and player name from the settings and saves them
 * again, reading the live widgets and the primary screen. RestoreWindowState acts once; it checks
 * the stored placement on a copy before the window is moved, then applies the show state and the
 * name. SaveWindowState measures the window afresh but takes the flags and the minimized and
 * maximized positions from the record kept in FPlacement. Saving changes only the settings object,
 * so the file must be written after it.
 */
#include "WindowStateStore.h"

#include "IniInteger.h"
#include "SettingsFile.h"
#include "WindowText.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace
{
const QByteArray FormVersionKey = "Main\\FormVersion";
const QByteArray ShowCmdKey = "Main\\ShowCmd";
const QByteArray FlagsKey = "Main\\Flags";
const QByteArray PixelsPerInchKey = "Main\\PixelsPerInch";
const QByteArray MinMaxPosKey = "Main\\MinMaxPos";
const QByteArray NormPosKey = "Main\\NormPos";
const QByteArray PlayerNameKey = "Main\\ePlayerName_Text";

constexpr std::int32_t ShowNormal = 1;
constexpr std::int32_t ShowMinimized = 2;
constexpr std::int32_t ShowMaximized = 3;

// Stored coordinates are whatever the file says; keep them where Qt's geometry arithmetic cannot overflow.
constexpr std::int64_t CoordinateLimit = QWIDGETSIZE_MAX;

int ClampCoordinate(std::int64_t value)
{
    return int(std::clamp(value, -CoordinateLimit, CoordinateLimit));
}
} // namespace

TWindowStateStore::TWindowStateStore(TSettingsFile &settings, QWidget &window, QLineEdit &playerName)
    : FSettings(settings), FWindow(window), FPlayerName(playerName)
{
}

QByteArray TWindowStateStore::ScreenSuffix()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the default QSize gives "(-1x-1)"; restoring and saving both build their
    // keys here, so they still agree.
    const QSize size = screen ? screen->size() : QSize();
    return '(' + QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()) + ')';
}

std::int32_t TWindowStateStore::CurrentPixelsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Rounded to a whole number because it is stored as an integer and later compared for
    // equality.
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

TWindowStateStore::TRect TWindowStateStore::CurrentNormalRect() const
{
    QRect normal = FWindow.normalGeometry();
    if (!normal.isValid())
        normal = FWindow.geometry(); // a window that was never shown has no normal geometry yet
    // The frame's offset from the client area; zero while the window is hidden.
    const QPoint frame = FWindow.geometry().topLeft() - FWindow.frameGeometry().topLeft();
    // The corner is that of the outer frame, while width and height are those of the client area.
    // With the client area at (108, 131) and the frame at (100, 100), the offset is (8, 31), so a
    // normal geometry at (108, 131) is recorded as left 100, top 100.
    const std::int32_t left = normal.x() - frame.x();
    const std::int32_t top = normal.y() - frame.y();
    return {left, top, left + normal.width(), top + normal.height()};
}

void TWindowStateStore::ApplyNormalRect(const TRect &rect)
{
    // Like Windows, allow no window larger than the desktop and its frame: a size typed into the file
    // must not ask for a window, and its backing store, of millions of pixels across.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The virtual size spans all screens of the desktop, so a window stretched over two monitors
    // keeps its width.
    const QSize desktop = screen ? screen->virtualSize() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int width = std::min(rect.Right - rect.Left, desktop.width() + 2 * SizingFrame);
    const int height = std::min(rect.Bottom - rect.Top, desktop.height() + 2 * SizingFrame);
    // move() places the frame and resize() sets the client area, the same mix CurrentNormalRect
    // records; using setGeometry() here would shift the window by its frame at each restart.
    FWindow.move(rect.Left, rect.Top);
    FWindow.resize(width, height); // still held to the minimum size
}

void TWindowStateStore::ApplyShowCommand(std::int32_t showCommand)
{
    // Drops only these two flags, so another state such as full screen is carried over.
    const Qt::WindowStates plain = FWindow.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    switch (showCommand) {
    case 3:
        FWindow.setWindowState(plain | Qt::WindowMaximized);
        break;
    case 2:
    case 6:
    case 7:
        // The window appears normal first and the application minimizes right after, as a posted request.
        FWindow.setWindowState(plain);
        // Queued, so it runs once control is back in the event loop; called directly, it would
        // minimize the window before it had appeared.
        QMetaObject::invokeMethod(&FWindow, &QWidget::showMinimized, Qt::QueuedConnection);
        break;
    default:
        FWindow.setWindowState(plain);
        break;
    }
    FWindow.update();
}

void TWindowStateStore::RestoreWindowState()
{
    if (FRestored)
        return;
    // Set before anything is read: if a stored number is invalid and throws, a second call does
    // not try again.
    FRestored = true;

    // A negative version skips the show state and the player name as well as the placement. A
    // missing or empty one counts as 0 and restores.
    if (FSettings.ReadInteger(FormVersionKey, 0) >= 0) {
        // Work goes on in a copy, so a bad number or a mismatched screen leaves FPlacement, and
        // with it what is saved later, as it was.
        TPlacement record = FPlacement;
        // The window's present rectangle fills in for numbers missing from NormPos, and is the
        // whole rectangle when only MinMaxPos is stored.
        record.Normal = CurrentNormalRect();
        record.Flags = FSettings.ReadInteger(FlagsKey, record.Flags);

        const QByteArray suffix = ScreenSuffix();
        auto listText = [this, &suffix](const QByteArray &key) {
            // The key for this screen size wins whenever it exists, even with an empty value.
            if (FSettings.ValueExists(key + suffix))
                return FSettings.ReadString(key + suffix, {});
            return FSettings.ReadString(key, {});
        };
        // A missing key, or one with an empty value, gives no text.
        const QByteArray minMaxText = listText(MinMaxPosKey);
        const QByteArray normText = listText(NormPosKey);
        const bool hasMinMax = !minMaxText.isEmpty();
        const bool hasNorm = !normText.isEmpty();
        if (hasMinMax) {
            record.MinPosition = QPoint(ClampCoordinate(IniListNumber(minMaxText, 0).value_or(0)),
                                        ClampCoordinate(IniListNumber(minMaxText, 1).value_or(0)));
            record.MaxPosition = QPoint(ClampCoordinate(IniListNumber(minMaxText, 2).value_or(0)),
                                        ClampCoordinate(IniListNumber(minMaxText, 3).value_or(0)));
        }
        if (hasNorm) {
            const TRect current = record.Normal;
            // Wide enough for the subtractions below to be exact before clamping. For
            // "273,218,1007,806" they give width 734 and height 588, and the rectangle comes out
            // as left 273, top 218, right 1007, bottom 806.
            const std::int64_t n1 = IniListNumber(normText, 0).value_or(current.Left);
            const std::int64_t n2 = IniListNumber(normText, 1).value_or(current.Top);
            const std::int64_t n3 = IniListNumber(normText, 2).value_or(current.Right - current.Left);
            const std::int64_t n4 = IniListNumber(normText, 3).value_or(current.Bottom - current.Top);
            const int left = ClampCoordinate(n1);
            const int top = ClampCoordinate(n2);
            record.Normal = {left, top, left + ClampCoordinate(n3 - n1), top + ClampCoordinate(n4 - n2)};
        }
        if (hasMinMax || hasNorm) {
            const std::int32_t current = CurrentPixelsPerInch();
            // Coordinates saved at another pixel density would give a window of the wrong size. A
            // missing key takes the current density and so matches.
            if (FSettings.ReadInteger(PixelsPerInchKey, current) == current &&
                record.Normal.Right > record.Normal.Left) {
                FPlacement = record;
                ApplyNormalRect(record.Normal);
                FPlacementApplied = true;
            }
        }

        // Comes after the rectangle, so that a maximized window has the restored size to return
        // to. It also runs when the placement was rejected.
        ApplyShowCommand(FSettings.ReadInteger(ShowCmdKey, 0));

        // A name saved as empty clears the field, while a missing key leaves its text alone.
        if (FSettings.ValueExists(PlayerNameKey))
            FPlayerName.setText(toWindowText(FSettings.ReadString(PlayerNameKey, {})));
    }
    // Overrides whatever MinMaxPos held, so the maximized position saved later is this fixed one
    // and not the stored one.
    FPlacement.MaxPosition = QPoint(-SizingFrame, -SizingFrame);
}

void TWindowStateStore::SaveWindowState()
{
    FSettings.WriteInteger(FormVersionKey, 0);
    std::int32_t showCommand = ShowNormal;
    // Tested first because a window minimized from the maximized state can carry both flags; it is
    // saved as minimized.
    if (FWindow.isMinimized())
        showCommand = ShowMinimized;
    else if (FWindow.isMaximized())
        showCommand = ShowMaximized;
    FSettings.WriteInteger(ShowCmdKey, showCommand);
    FSettings.WriteInteger(FlagsKey, FPlacement.Flags);
    // The present density, not the one read at the start, since the rectangle saved below is
    // measured now.
    FSettings.WriteInteger(PixelsPerInchKey, CurrentPixelsPerInch());

    const QByteArray suffix = ScreenSuffix();
    const QByteArray minMax = FormatIniList(FPlacement.MinPosition.x(), FPlacement.MinPosition.y(),
                                            FPlacement.MaxPosition.x(), FPlacement.MaxPosition.y());
    FSettings.WriteString(MinMaxPosKey + suffix, minMax);
    FSettings.WriteString(MinMaxPosKey, minMax);
    // Taken from the normal geometry, so a maximized window saves the size it would return to, not
    // the full screen.
    const TRect normal = CurrentNormalRect();
    const QByteArray norm = FormatIniList(normal.Left, normal.Top, normal.Right, normal.Bottom);
    FSettings.WriteString(NormPosKey + suffix, norm);
    FSettings.WriteString(NormPosKey, norm);

    FSettings.WriteString(PlayerNameKey, fromWindowText(FPlayerName.text()));
    FSaved = true;
}

void TWindowStateStore::SaveIfNotSaved()
{
    // Lets a later shutdown step call this without overwriting an earlier save, for instance after
    // the window has changed while closing. Calling SaveWindowState directly still saves anew each
    // time.
    if (!FSaved)
        SaveWindowState();
}
