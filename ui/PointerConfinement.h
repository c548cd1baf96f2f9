#pragma once

#include <QRect>
#include <memory>
#include <optional>

class QObject;

// Keeps the mouse pointer inside a screen rectangle while a button is held on the map.
// Windows confines through the system; X11 pulls the pointer back on every move that leaves the
// rectangle; elsewhere (the offscreen platform, Wayland, which lets no program move the pointer) the
// rectangle is only recorded, so that tests can read it.
class TPointerConfinement
{
public:
    TPointerConfinement();
    ~TPointerConfinement();
    TPointerConfinement(const TPointerConfinement &) = delete;
    TPointerConfinement &operator=(const TPointerConfinement &) = delete;

    // A second call replaces the rectangle.
    void Confine(const QRect &screenRect);
    // Safe to call any number of times, also without a confinement.
    void Release();
    std::optional<QRect> Current() const { return FRect; }

private:
    std::optional<QRect> FRect;
    // Pulls the pointer back on X11; absent on other platforms and while nothing is confined.
    std::unique_ptr<QObject> FWarpFilter;
};
