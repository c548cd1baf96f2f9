#include "WindowStateStore.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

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
    // The frame's offset from the client area; zero while the window is hidden.
    const QPoint frame = FWindow.geometry().topLeft() - FWindow.frameGeometry().topLeft();
    const std::int32_t left = normal.x() - frame.x();
    const std::int32_t top = normal.y() - frame.y();
    return {left, top, left + normal.width(), top + normal.height()};
}

void TWindowStateStore::ApplyNormalRect(const TWindowPlacement::TRect &rect)
{
    // Like Windows, allow no window larger than the desktop and its frame: a size typed into the file
    // must not ask for a window, and its backing store, of millions of pixels across.
    constexpr int frame = TWindowPlacement::SizingFrame;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize desktop = screen ? screen->virtualSize() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int width = std::min(rect.Right - rect.Left, desktop.width() + 2 * frame);
    const int height = std::min(rect.Bottom - rect.Top, desktop.height() + 2 * frame);
    FWindow.move(rect.Left, rect.Top);
    FWindow.resize(width, height); // still held to the minimum size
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
            ApplyNormalRect(record.Normal);
            FPlacementApplied = true;
        }
        ApplyShowState(keys.ReadShowState());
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
