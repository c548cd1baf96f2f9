#include "PointerConfinement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QObject>
#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace
{

// Watches every mouse move of the application and puts the pointer back on the rectangle's nearest
// point when a move has left it. The move itself has already happened, so the pointer can flicker
// outside for one event; X11 offers a program no stricter confinement to a rectangle.
class TWarpFilter : public QObject
{
public:
    explicit TWarpFilter(const QRect &rect) : FRect(rect) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove) {
            const QPoint pos = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            if (!FRect.contains(pos))
                QCursor::setPos(std::clamp(pos.x(), FRect.left(), FRect.right()),
                                std::clamp(pos.y(), FRect.top(), FRect.bottom()));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QRect FRect;
};

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

TPointerConfinement::TPointerConfinement() = default;

TPointerConfinement::~TPointerConfinement()
{
    Release();
}

void TPointerConfinement::Confine(const QRect &screenRect)
{
    Release();
    FRect = screenRect;
#ifdef Q_OS_WIN
    // The system's rectangle excludes its right and bottom edges.
    const RECT clip{screenRect.left(), screenRect.top(), screenRect.left() + screenRect.width(),
                    screenRect.top() + screenRect.height()};
    ClipCursor(&clip);
#else
    if (onX11() && qApp && !screenRect.isEmpty()) {
        FWarpFilter = std::make_unique<TWarpFilter>(screenRect);
        qApp->installEventFilter(FWarpFilter.get());
    }
#endif
}

void TPointerConfinement::Release()
{
#ifdef Q_OS_WIN
    // Released unconditionally: a confinement set by anyone else ends too, as the map expects.
    ClipCursor(nullptr);
#endif
    // Destroying the filter also takes it out of the application's list.
    FWarpFilter.reset();
    FRect.reset();
}
