#pragma once

#include <QRect>
#include <optional>

// Keeps the mouse pointer inside a screen rectangle while a button is held on the map.
// Windows confines through the system; X11 pulls the pointer back on every move; the offscreen
// platform only records the rectangle so that tests can read it.
class TPointerConfinement {
public:
    TPointerConfinement() = default;
    ~TPointerConfinement();
    TPointerConfinement(const TPointerConfinement &) = delete;
    TPointerConfinement &operator=(const TPointerConfinement &) = delete;

    void Confine(const QRect &screenRect);
    void Release();
    std::optional<QRect> Current() const { return FRect; }

private:
    std::optional<QRect> FRect;
};
