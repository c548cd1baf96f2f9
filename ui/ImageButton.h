#pragma once

#include "Picture.h"

#include <QImage>
#include <QList>
#include <QWidget>

enum TImageButtonState : quint8 { ibsNormal = 0, ibsHover = 1, ibsActive = 2, ibsDisabled = 3 };

// A button that is nothing but a picture: one of four, by its state (normal, mouse over it, left button
// held on it, disabled). It paints on its parent's background within its bounds, can centre, stretch or
// proportionally scale the picture, can leave out the picture's background colour, and can size itself
// to the picture.
//
// A state whose picture is empty draws nothing, and the mouse never leads into such a state, so a button
// with only its normal picture never changes its look. Clicks need the press on the button and the
// release inside it.
class TImageButton : public QWidget
{
    Q_OBJECT
public:
    explicit TImageButton(QWidget *parent = nullptr);
    ~TImageButton() override;

    // The holders themselves; assigning to one of them refreshes the button.
    TPicture &EnabledPicture() { return FEnabledPicture; }
    TPicture &HoverPicture() { return FHoverPicture; }
    TPicture &ActivePicture() { return FActivePicture; }
    TPicture &DisabledPicture() { return FDisabledPicture; }
    // Copy a picture into the button's own holder.
    void SetEnabledPicture(const QImage &picture) { FEnabledPicture.Assign(picture); }
    void SetHoverPicture(const QImage &picture) { FHoverPicture.Assign(picture); }
    void SetActivePicture(const QImage &picture) { FActivePicture.Assign(picture); }
    void SetDisabledPicture(const QImage &picture) { FDisabledPicture.Assign(picture); }

    bool Center() const { return FCenter; }
    void SetCenter(bool center);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool stretch);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool proportional);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent);
    // Repaint while a picture is still being loaded.
    bool IncrementalDisplay() const { return FIncrementalDisplay; }
    void SetIncrementalDisplay(bool incremental) { FIncrementalDisplay = incremental; }
    // The button takes the size of its state picture, whenever that picture is not empty.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);

    TImageButtonState ButtonState() const { return FButtonState; }
    bool Painting() const { return FPainting; }
    // False while the parent has to paint the background behind the button.
    bool Opaque() const { return testAttribute(Qt::WA_OpaquePaintEvent); }

    TPicture &StatePicture();
    const TPicture &StatePicture() const;
    // Where the state picture goes, in the button's coordinates.
    QRect PictureRect() const;
    // Re-applies size, transparency and opacity for the state picture and schedules a repaint.
    void RefreshPicture();
    // Qt images carry no palette that a window would have to realize, so there is never a palette change
    // to announce: always false.
    bool NotifyPaletteChange();
    // The colour table of an indexed state picture; empty for every other picture and for none.
    QList<QRgb> GetPalette() const;
    // Proposes the state picture's size; an empty picture proposes nothing. Always true.
    bool CanAutoSize(int &newWidth, int &newHeight) const;
    // Progress of a picture being loaded into one of the holders, passed on through OnProgress.
    void HandleProgress(TPicture *sender, TProgressStage stage, int percentDone, bool redrawNow,
                        const QRect &rect, const QString &message);

signals:
    void clicked();
    void OnDblClick();
    // Only together with the state change that the mouse caused.
    void OnMouseEnter();
    void OnMouseLeave();
    void OnProgress(TPicture *sender, TProgressStage stage, int percentDone, bool redrawNow,
                    const QRect &rect, const QString &message);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void MouseEnter();
    void MouseLeave();
    void LeftButtonDown();
    void LeftButtonUp();
    void EnabledChanged();
    void SetState(TImageButtonState state);
    bool OwnEnabled() const;

    TPicture FEnabledPicture;
    TPicture FHoverPicture;
    TPicture FActivePicture;
    TPicture FDisabledPicture;
    TImageButtonState FButtonState = ibsNormal;
    bool FStretch = false;
    bool FCenter = false;
    bool FIncrementalDisplay = false;
    bool FTransparent = false;
    bool FPainting = false;
    bool FProportional = false;
    bool FAutoSize = false;
    // The left button went down on the button (not as a double click): its release may click.
    bool FPressed = false;
    // Where the button last saw the pointer. Qt reports no leaving while a button is held, so moves
    // during a press report it here, and Qt's own late report after the release is not counted twice.
    bool FMouseInside = false;
};
