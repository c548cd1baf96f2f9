#include "ImageButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

TImageButton::TImageButton(QWidget *parent) : QWidget(parent)
{
    for (TPicture *picture : {&FEnabledPicture, &FHoverPicture, &FActivePicture, &FDisabledPicture}) {
        connect(picture, &TPicture::changed, this, &TImageButton::RefreshPicture);
        connect(picture, &TPicture::progress, this, &TImageButton::HandleProgress);
    }
    // The parent's background shows wherever the picture leaves the button uncovered. Any Qt widget can
    // be painted into a copy of itself (grab, render), so nothing needs marking for that.
    setAutoFillBackground(false);
    resize(105, 105);
    RefreshPicture();
}

// The four holders go first, then the widget.
TImageButton::~TImageButton() = default;

void TImageButton::SetCenter(bool center)
{
    if (FCenter == center)
        return;
    FCenter = center;
    RefreshPicture();
}

void TImageButton::SetStretch(bool stretch)
{
    if (FStretch == stretch)
        return;
    FStretch = stretch;
    RefreshPicture();
}

void TImageButton::SetProportional(bool proportional)
{
    if (FProportional == proportional)
        return;
    FProportional = proportional;
    RefreshPicture();
}

void TImageButton::SetTransparent(bool transparent)
{
    if (FTransparent == transparent)
        return;
    FTransparent = transparent;
    RefreshPicture();
}

void TImageButton::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    int w = width(), h = height();
    if (FAutoSize && CanAutoSize(w, h))
        resize(w, h);
}

TPicture &TImageButton::StatePicture()
{
    return const_cast<TPicture &>(std::as_const(*this).StatePicture());
}

const TPicture &TImageButton::StatePicture() const
{
    switch (FButtonState) {
    case ibsHover:
        return FHoverPicture;
    case ibsActive:
        return FActivePicture;
    case ibsDisabled:
        return FDisabledPicture;
    case ibsNormal:
        break;
    }
    return FEnabledPicture;
}

QRect TImageButton::PictureRect() const
{
    const TPicture &picture = StatePicture();
    int w = picture.Width(), h = picture.Height();
    const int cw = width(), ch = height();
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        if (FProportional && w > 0 && h > 0) {
            const double aspect = static_cast<double>(w) / h;
            if (w > h) {
                w = cw;
                h = static_cast<int>(cw / aspect);
                if (h > ch) {
                    h = ch;
                    w = static_cast<int>(ch * aspect);
                }
            } else {
                h = ch;
                w = static_cast<int>(ch * aspect);
                if (w > cw) {
                    w = cw;
                    h = static_cast<int>(cw / aspect);
                }
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    QRect rect(0, 0, w, h);
    // Integer division truncates towards zero, so a picture larger than the button overhangs it evenly.
    if (FCenter)
        rect.translate((cw - w) / 2, (ch - h) / 2);
    return rect;
}

void TImageButton::RefreshPicture()
{
    TPicture &picture = StatePicture();
    if (FAutoSize && picture.Width() > 0 && picture.Height() > 0)
        resize(picture.Width(), picture.Height());
    if (!picture.Empty()) {
        picture.SetTransparent(FTransparent);
        const QRect rect = PictureRect();
        const bool uncovered = rect.left() > 0 || rect.top() > 0 || rect.x() + rect.width() < width() ||
                               rect.y() + rect.height() < height();
        setAttribute(Qt::WA_OpaquePaintEvent, !(picture.DrawsTransparently() || uncovered));
        if (NotifyPaletteChange() && FPainting)
            repaint();
    } else {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    if (!FPainting)
        update();
}

bool TImageButton::NotifyPaletteChange()
{
    // A palette-based display would have the form realize the picture's palette here. Qt draws every
    // image in true colour and has no palette to realize, so nothing is ever announced.
    return false;
}

QList<QRgb> TImageButton::GetPalette() const
{
    return StatePicture().Graphic().colorTable();
}

bool TImageButton::CanAutoSize(int &newWidth, int &newHeight) const
{
    const TPicture &picture = StatePicture();
    // A zero size would make the button vanish for good: an empty picture keeps the present size.
    if (!picture.Empty()) {
        newWidth = picture.Width();
        newHeight = picture.Height();
    }
    return true;
}

void TImageButton::HandleProgress(TPicture *sender, TProgressStage stage, int percentDone, bool redrawNow,
                                  const QRect &rect, const QString &message)
{
    if (FIncrementalDisplay && redrawNow)
        repaint(); // with or without a palette to realize first, which Qt never has
    emit OnProgress(sender, stage, percentDone, redrawNow, rect, message);
}

void TImageButton::paintEvent(QPaintEvent *)
{
    // Qt reports no enabled change for the button's own flag while its parent is disabled; catch up.
    if ((FButtonState == ibsDisabled) == OwnEnabled())
        EnabledChanged();

    const TPicture &picture = StatePicture();
    const bool wasPainting = FPainting;
    FPainting = true;
    struct TRestore {
        bool &Flag;
        bool Value;
        ~TRestore() { Flag = Value; }
    } restore{FPainting, wasPainting};
    if (picture.Empty())
        return;
    QPainter painter(this);
    picture.Draw(painter, PictureRect());
}

void TImageButton::SetState(TImageButtonState state)
{
    FButtonState = state;
    RefreshPicture();
}

void TImageButton::MouseEnter()
{
    if (!FHoverPicture.Empty() && FButtonState != ibsDisabled && FButtonState != ibsHover) {
        SetState(ibsHover);
        emit OnMouseEnter();
    }
}

void TImageButton::MouseLeave()
{
    if (!FEnabledPicture.Empty() && FButtonState != ibsDisabled && FButtonState != ibsNormal) {
        SetState(ibsNormal);
        emit OnMouseLeave();
    }
}

void TImageButton::LeftButtonDown()
{
    if (!FActivePicture.Empty() && FButtonState != ibsDisabled && FButtonState != ibsActive)
        SetState(ibsActive);
}

void TImageButton::LeftButtonUp()
{
    if (!FHoverPicture.Empty() && (FButtonState == ibsHover || FButtonState == ibsActive))
        FButtonState = ibsHover;
    else if (!FEnabledPicture.Empty())
        FButtonState = ibsNormal;
    RefreshPicture();
}

bool TImageButton::OwnEnabled() const
{
    return !testAttribute(Qt::WA_ForceDisabled);
}

void TImageButton::EnabledChanged()
{
    // The button's own flag decides: a disabled parent only keeps the mouse away, the look stays.
    SetState(OwnEnabled() ? ibsNormal : ibsDisabled);
}

void TImageButton::enterEvent(QEnterEvent *event)
{
    if (!FMouseInside) {
        FMouseInside = true;
        MouseEnter();
    }
    QWidget::enterEvent(event);
}

void TImageButton::leaveEvent(QEvent *event)
{
    if (FMouseInside) {
        FMouseInside = false;
        MouseLeave();
    }
    QWidget::leaveEvent(event);
}

void TImageButton::mousePressEvent(QMouseEvent *event)
{
    // A press is always over the button; if its arrival went unreported, it comes first.
    if (!FMouseInside) {
        FMouseInside = true;
        MouseEnter();
    }
    if (event->button() == Qt::LeftButton) {
        LeftButtonDown();
        FPressed = true;
    }
    event->accept();
}

void TImageButton::mouseMoveEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != FMouseInside) {
        FMouseInside = inside;
        if (inside)
            MouseEnter();
        else
            MouseLeave();
    }
    event->accept();
}

void TImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        LeftButtonUp();
        if (FPressed) {
            FPressed = false;
            if (rect().contains(event->position().toPoint()))
                emit clicked();
        }
    }
    event->accept();
}

void TImageButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click neither enters the active look nor leads to a click.
    if (event->button() == Qt::LeftButton)
        emit OnDblClick();
    event->accept();
}

void TImageButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && (FButtonState == ibsDisabled) == OwnEnabled())
        EnabledChanged();
    QWidget::changeEvent(event);
}
