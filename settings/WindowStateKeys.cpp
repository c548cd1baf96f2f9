/*
 * Translates a window's placement, show state and player name to and from settings values, without
 * touching a window itself. The caller asks RestoresState first, then reads the parts it wants and
 * applies them; Write stores all of them together. The screen size and pixels per inch given to
 * the constructor serve both directions: they choose the list keys and mark which screen a
 * placement belongs to. Changes go to the settings object, which has to be written to disk
 * separately.
 */
#include "WindowStateKeys.h"

#include "IniInteger.h"
#include "SettingsFile.h"
#include "WindowText.h"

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

// These are the numbers Write stores, so ReadShowState has to map each back to the same state.
constexpr std::int32_t ShowNormal = 1;
constexpr std::int32_t ShowMinimized = 2;
constexpr std::int32_t ShowMaximized = 3;

int ClampCoordinate(std::int64_t value)
{
    constexpr std::int64_t limit = TWindowStateKeys::CoordinateLimit;
    return int(std::clamp(value, -limit, limit));
}
} // namespace

TWindowStateKeys::TWindowStateKeys(TSettingsFile &settings, QSize screenSize, std::int32_t pixelsPerInch)
    : FSettings(settings), FScreenSuffix(ScreenSuffix(screenSize)), FPixelsPerInch(pixelsPerInch)
{
}

QByteArray TWindowStateKeys::ScreenSuffix(QSize screenSize)
{
    return '(' + QByteArray::number(screenSize.width()) + 'x' + QByteArray::number(screenSize.height()) + ')';
}

bool TWindowStateKeys::RestoresState() const
{
    return FSettings.ReadInteger(FormVersionKey, 0) >= 0;
}

// A missing key, or one with an empty value, gives no text.
QByteArray TWindowStateKeys::ListText(const QByteArray &key) const
{
    // Existence decides, not content: an empty list under the key for this screen size hides the
    // plain key.
    if (FSettings.ValueExists(key + FScreenSuffix))
        return FSettings.ReadString(key + FScreenSuffix, {});
    return FSettings.ReadString(key, {});
}

bool TWindowStateKeys::ReadPlacement(TWindowPlacement &placement) const
{
    // Read straight into the caller's record, as are the lists below, so the record may have
    // changed even when the result is false.
    placement.Flags = FSettings.ReadInteger(FlagsKey, placement.Flags);

    const QByteArray minMaxText = ListText(MinMaxPosKey);
    const QByteArray normText = ListText(NormPosKey);
    const bool hasMinMax = !minMaxText.isEmpty();
    const bool hasNorm = !normText.isEmpty();
    if (hasMinMax) {
        // A number missing from this list becomes 0, not the position the caller passed in.
        placement.MinPosition = QPoint(ClampCoordinate(IniListNumber(minMaxText, 0).value_or(0)),
                                       ClampCoordinate(IniListNumber(minMaxText, 1).value_or(0)));
        placement.MaxPosition = QPoint(ClampCoordinate(IniListNumber(minMaxText, 2).value_or(0)),
                                       ClampCoordinate(IniListNumber(minMaxText, 3).value_or(0)));
    }
    if (hasNorm) {
        const TWindowPlacement::TRect current = placement.Normal;
        // Held in 64 bits because the difference of two stored numbers can overflow 32: from
        // -2147483648 to 2147483647 is 4294967295. ClampCoordinate cuts that to 16777215 and the
        // left edge to -16777215, so the right edge comes out as 0.
        const std::int64_t n1 = IniListNumber(normText, 0).value_or(current.Left);
        const std::int64_t n2 = IniListNumber(normText, 1).value_or(current.Top);
        const std::int64_t n3 = IniListNumber(normText, 2).value_or(current.Right - current.Left);
        const std::int64_t n4 = IniListNumber(normText, 3).value_or(current.Bottom - current.Top);
        const int left = ClampCoordinate(n1);
        const int top = ClampCoordinate(n2);
        placement.Normal = {left, top, left + ClampCoordinate(n3 - n1), top + ClampCoordinate(n4 - n2)};
    }
    if (!hasMinMax && !hasNorm)
        return false;
    // With only MinMaxPos stored, the rectangle tested is the caller's own. An empty PixelsPerInch
    // value reads as 0 and so fails to match a real screen, unlike a missing key.
    return FSettings.ReadInteger(PixelsPerInchKey, FPixelsPerInch) == FPixelsPerInch &&
           placement.Normal.Right > placement.Normal.Left;
}

TShowState TWindowStateKeys::ReadShowState() const
{
    switch (FSettings.ReadInteger(ShowCmdKey, 0)) {
    case 3:
        return TShowState::ssMaximized;
    case 2:
    case 6:
    case 7:
        return TShowState::ssMinimized;
    default:
        return TShowState::ssNormal;
    }
}

std::optional<QString> TWindowStateKeys::ReadPlayerName() const
{
    // Tells a name that was saved empty, which is returned as empty text, from one that was never
    // saved.
    if (!FSettings.ValueExists(PlayerNameKey))
        return std::nullopt;
    return ToWindowText(FSettings.ReadString(PlayerNameKey, {}));
}

void TWindowStateKeys::Write(TShowState state, const TWindowPlacement &placement, const QString &playerName)
{
    // Replaces a negative version too, so the next start restores the state again.
    FSettings.WriteInteger(FormVersionKey, 0);
    std::int32_t showCommand = ShowNormal;
    if (state == TShowState::ssMinimized)
        showCommand = ShowMinimized;
    else if (state == TShowState::ssMaximized)
        showCommand = ShowMaximized;
    FSettings.WriteInteger(ShowCmdKey, showCommand);
    FSettings.WriteInteger(FlagsKey, placement.Flags);
    FSettings.WriteInteger(PixelsPerInchKey, FPixelsPerInch);

    const QByteArray minMax = FormatIniList(placement.MinPosition.x(), placement.MinPosition.y(),
                                            placement.MaxPosition.x(), placement.MaxPosition.y());
    // The plain copy serves a screen size that has no entry yet: a placement saved at 1280x1024 is
    // still found at 1920x1080.
    FSettings.WriteString(MinMaxPosKey + FScreenSuffix, minMax);
    FSettings.WriteString(MinMaxPosKey, minMax);
    const TWindowPlacement::TRect &normal = placement.Normal;
    const QByteArray norm = FormatIniList(normal.Left, normal.Top, normal.Right, normal.Bottom);
    FSettings.WriteString(NormPosKey + FScreenSuffix, norm);
    FSettings.WriteString(NormPosKey, norm);

    FSettings.WriteString(PlayerNameKey, FromWindowText(playerName));
}
