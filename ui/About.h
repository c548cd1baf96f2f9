#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

class QLabel;

// Where the box stands at step s (0..255) of its spiral around (cx, cy) with start radius R: at s = 0
// it is R to the right of the centre, at s = 255 on it; the angle grows by pi/227.5 per step, clockwise
// on the screen. Halves round to the even neighbour.
QPoint SpiralPoint(int step, int cx, int cy, int radius);

// The About box: title, version and author line. Created once after the main window and shown modally
// with exec() as often as the player asks; it spirals in while fading in and spirals out while fading out.
class TfmAbout : public QDialog
{
    Q_OBJECT
public:
    // The main window is the parent: the box is centred over it on its first opening.
    explicit TfmAbout(QWidget *mainWindow = nullptr);

    static QString GetAppVersion();

    // Puts the text into lVer and keeps its right edge at 273.
    void SetVersionText(const QString &text);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *lVer = nullptr;
    QLabel *Label4 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class TAnimation { None, Opening, Closing };

    void FormCreate();
    void FormShow();
    void FormClose();
    void CentreOverMainWindow();
    // Returns false when the box was destroyed by an event processed during the run.
    bool RunSpiral(int from, int to, int cx, int cy, int radius);
    QRect AnimationScreen() const;

    TAnimation FAnimation = TAnimation::None;
    bool FOpenedBefore = false;
    bool FAwaitingActivation = false;
};
