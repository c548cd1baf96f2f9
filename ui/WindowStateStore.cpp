#include "WindowStateStore.h"

#include "WindowFrame.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

static_assert(TWindowStateKeys::CoordinateLimit == QWIDGETSIZE_MAX,
              "stored coordinates are held within the largest widget size");

namespace
{
QSize PrimaryScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

// The frame around the client area as the window knows it now: none while the window is hidden, and none
// on an X11 desktop until the window manager has framed the window.
QMargins FrameMargins(const QWidget &window)
{
    const QRect client = window.geometry();
    const QRect frame = window.frameGeometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

QList<QRect> AvailableAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}
} // namespace

TWindowStateStore::TWindowStateStore(TSettingsFile &settings, QWidget &window, QLineEdit &playerName)
    : FSettings(settings), FWindow(window), FPlayerName(playerName)
{
}

QByteArray TWindowStateStore::ScreenSuffix()
{
    return TWindowStateKeys::ScreenSuffix(PrimaryScreenSize());
}

std::int32_t TWindowStateStore::CurrentPixelsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

// The screen is asked at every restore and save: it may change while the program runs.
TWindowStateKeys TWindowStateStore::Keys() const
{
    return TWindowStateKeys(FSettings, PrimaryScreenSize(), CurrentPixelsPerInch());
}

TWindowPlacement::TRect TWindowStateStore::CurrentNormalRect() const
{
    QRect normal = FWindow.normalGeometry();
    if (!normal.isValid())
        normal = FWindow.geometry(); // a window that was never shown has no normal geometry yet
    // Qt keeps the normal geometry of a window maximized before its frame was known as it was then, frame
    // position and all; while it is unchanged, the place the restore applied is still the place.
    if (FPlacementApplied && normal == FRestoredGeometry)
        return FRestoredRect;
    return WindowFrame::StoredRect(normal, FrameMargins(FWindow));
}

TWindowPlacement::TRect TWindowStateStore::ApplyNormalRect(const TWindowPlacement::TRect &rect)
{
    // Like Windows, allow no window larger than the desktop and its frame: a size typed into the file
    // must not ask for a window, and its backing store, of millions of pixels across.
    constexpr int sizingFrame = TWindowPlacement::SizingFrame;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize desktop = screen ? screen->virtualSize() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize size = QSize(std::min(rect.Right - rect.Left, desktop.width() + 2 * sizingFrame),
                             std::min(rect.Bottom - rect.Top, desktop.height() + 2 * sizingFrame))
                           .expandedTo(FWindow.minimumSize())
                           .boundedTo(FWindow.maximumSize());

    // A place saved on a screen that is gone, or typed into the file, must still leave the title bar where
    // the player can grab it.
    const QMargins frame = FrameMargins(FWindow);
    const QRect wanted = WindowFrame::FrameRect(QPoint(rect.Left, rect.Top), size, frame);
    const QRect area = WindowFrame::NearestArea(AvailableAreas(), wanted, frame.top());
    const QPoint position = WindowFrame::ReachablePosition(wanted, frame.top(), area);

    const TWindowPlacement::TRect applied = {position.x(), position.y(), position.x() + size.width(),
                                             position.y() + size.height()};
    if (!frame.isNull()) {
        FWindow.setGeometry(WindowFrame::ClientRect(position, size, frame));
        return applied;
    }
    // The frame is not known yet, so its place is left to the window system. move() alone does that only
    // for a window not yet created; once the native window exists it places the client area there, and the
    // window would creep up and left by its frame at every start. The native window is told the frame's
    // position as well, after the widget agrees with it on the geometry so that showing it keeps it.
    FWindow.resize(size);
    FWindow.move(position);
    if (QWindow *native = FWindow.windowHandle(); native && FWindow.testAttribute(Qt::WA_WState_Created))
        native->setFramePosition(position);
    return applied;
}

void TWindowStateStore::ApplyShowState(TShowState state)
{
    const Qt::WindowStates plain = FWindow.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    switch (state) {
    case TShowState::ssMaximized:
        FWindow.setWindowState(plain | Qt::WindowMaximized);
        break;
    case TShowState::ssMinimized:
        // The window appears normal first and the application minimizes right after, as a posted request.
        FWindow.setWindowState(plain);
        QMetaObject::invokeMethod(&FWindow, &QWidget::showMinimized, Qt::QueuedConnection);
        break;
    case TShowState::ssNormal:
        FWindow.setWindowState(plain);
        break;
    }
    FWindow.update();
}

void TWindowStateStore::RestoreWindowState()
{
    if (FRestored)
        return;
    FRestored = true;

    const TWindowStateKeys keys = Keys();
    if (keys.RestoresState()) {
        TWindowPlacement record = FPlacement;
        record.Normal = CurrentNormalRect();
        if (keys.ReadPlacement(record)) {
            FPlacement = record;
            FRestoredRect = ApplyNormalRect(record.Normal);
            FRestoredGeometry = FWindow.normalGeometry();
            FPlacementApplied = true;
        }
        ApplyShowState(keys.ReadShowState());
        FRestoredGeometry = FWindow.normalGeometry();
        if (const std::optional<QString> name = keys.ReadPlayerName())
            FPlayerName.setText(*name);
    }
    FPlacement.MaxPosition = QPoint(-TWindowPlacement::SizingFrame, -TWindowPlacement::SizingFrame);
}

void TWindowStateStore::SaveWindowState()
{
    TShowState state = TShowState::ssNormal;
    if (FWindow.isMinimized())
        state = TShowState::ssMinimized;
    else if (FWindow.isMaximized())
        state = TShowState::ssMaximized;
    TWindowPlacement record = FPlacement;
    record.Normal = CurrentNormalRect();
    Keys().Write(state, record, FPlayerName.text());
    FSaved = true;
}

void TWindowStateStore::SaveIfNotSaved()
{
    if (!FSaved)
        SaveWindowState();
}
