#pragma once

#include <QAbstractButton>
#include <QRect>

// The main window's help button, drawn as a window system's title-bar help button: a raised square with
// a question mark, sunken while the left button is held on it; a press and release over it is a click.
// X11 window managers take no extra title-bar buttons, so the button sits in the main window's client
// area. On Windows it would belong in the non-client area, left of the minimise button (painted and
// hit-tested through WM_NCPAINT and WM_NCHITTEST); that is not done here, the client-area button serves
// every platform.
class TCaptionHelpButton : public QAbstractButton
{
    Q_OBJECT
public:
    // Its place in the 726 × 554 client area of the main window at design size: the free gap between the
    // chat input and the bottom "Выход" button, vertically centred on that button. Anchored to the right
    // and bottom edges, like the button next to it, so it keeps its distance to both as the window grows.
    static constexpr QRect DesignGeometry{574, 526, 16, 14};
    static constexpr int RightMargin = 726 - 574;  // window width minus left edge
    static constexpr int BottomMargin = 554 - 526; // window height minus top edge

    explicit TCaptionHelpButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
