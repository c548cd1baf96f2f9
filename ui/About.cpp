#include "About.h"

#include "VersionInfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>

#include <cmath>
#include <numbers>

namespace
{

constexpr int ClientWidth = 280;
constexpr int ClientHeight = 133;
constexpr int VersionRightEdge = 273;
constexpr int LastStep = 255;

QFont WindowFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(11);
    return font;
}

QFont TitleFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QLabel *MakeLabel(QWidget *parent, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// std::nearbyint follows the current rounding mode, which nothing in the program changes from
// round-to-nearest-even; std::round and qRound would take halves away from zero.
int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

QPoint SpiralPoint(int step, int cx, int cy, int radius)
{
    const double angle = step * std::numbers::pi / 227.5;
    const double r = (1.0 - step / 255.0) * radius;
    return {cx + RoundHalfEven(r * std::cos(angle)), cy + RoundHalfEven(r * std::sin(angle))};
}

TfmAbout::TfmAbout(QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(ClientWidth, ClientHeight);
    setFont(WindowFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    Label1 = MakeLabel(this, QStringLiteral("Таволк"), 80, 16);
    Label1->setFont(TitleFont(21, false));
    Label1->adjustSize();
    Label2 = MakeLabel(this, QStringLiteral("Крестики-нолики"), 32, 40);
    Label2->setFont(TitleFont(27, true));
    Label2->adjustSize();
    Label3 = MakeLabel(this, QStringLiteral("Версия:"), 176, 88);
    lVer = MakeLabel(this, QStringLiteral("0.0.0.1"), 240, 88);
    SetVersionText(lVer->text());
    Label4 = MakeLabel(this, AppAuthorLine(), 144, 112);

    // The box is layered from the start and fully transparent until its first opening run.
    setWindowOpacity(0.0);
    FormCreate();
}

void TfmAbout::FormCreate()
{
    SetVersionText(GetAppVersion());
}

QString TfmAbout::GetAppVersion()
{
    return ReadExecutableVersionString(u"StringFileInfo\\041904E3\\FileVersion");
}

void TfmAbout::SetVersionText(const QString &text)
{
    lVer->setText(text);
    lVer->adjustSize();
    lVer->move(VersionRightEdge - lVer->width(), lVer->y());
}

QRect TfmAbout::AnimationScreen() const
{
    const QWidget *anchor = parentWidget() != nullptr ? parentWidget() : this;
    const QScreen *screen = anchor->screen();
    return screen != nullptr ? screen->geometry() : QRect(0, 0, 0, 0);
}

bool TfmAbout::RunSpiral(int from, int to, int cx, int cy, int radius)
{
    // Each step lets the rest of the program run (a reset from the network, a close request), so the
    // box may be gone when control comes back.
    const QPointer<TfmAbout> alive(this);
    const int direction = from <= to ? 1 : -1;
    for (int step = from;; step += direction) {
        move(SpiralPoint(step, cx, cy, radius));
        setWindowOpacity(step / double(LastStep));
        QCoreApplication::processEvents();
        if (alive.isNull())
            return false;
        if (step == to)
            return true;
    }
}

// Spirals in from R to the right of the screen-centred place, fading in, and ends there opaque. The
// vertical free space sets the radius for both axes.
void TfmAbout::FormShow()
{
    const QRect screen = AnimationScreen();
    const QSize size = frameGeometry().size();
    const int radius = (screen.height() - size.height()) / 2;
    const int cx = screen.left() + (screen.width() - size.width()) / 2;
    const int cy = screen.top() + radius;
    FAnimation = TAnimation::Opening;
    if (RunSpiral(0, LastStep, cx, cy, radius))
        FAnimation = TAnimation::None;
}

// The opening spiral backwards, from wherever the player left the box: it ends R to the right of its
// starting place, transparent.
void TfmAbout::FormClose()
{
    const QPoint start = frameGeometry().topLeft();
    const int radius = (AnimationScreen().height() - frameGeometry().height()) / 2;
    FAnimation = TAnimation::Closing;
    if (RunSpiral(LastStep, 0, start.x(), start.y(), radius))
        FAnimation = TAnimation::None;
}

void TfmAbout::CentreOverMainWindow()
{
    const QWidget *mainWindow = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (mainWindow == nullptr)
        return;
    const QRect mainFrame = mainWindow->frameGeometry();
    const QSize size = frameGeometry().size();
    move(mainFrame.left() + (mainFrame.width() - size.width()) / 2,
         mainFrame.top() + (mainFrame.height() - size.height()) / 2);
}

// The show runs the opening spiral once before the box is visible, which leaves it opaque at the screen
// centre; the run the player sees starts when the box is activated. QDialog's own centring is bypassed:
// the box is centred over the main window on its first opening only.
void TfmAbout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || FAnimation != TAnimation::None)
        return;
    const QPointer<TfmAbout> alive(this);
    FormShow();
    if (alive.isNull())
        return;
    if (!FOpenedBefore) {
        FOpenedBefore = true;
        CentreOverMainWindow();
    }
    FAwaitingActivation = true;
}

// Only the first activation after a show opens the box: a later one (the player coming back from
// another program) must not send it round the spiral again.
void TfmAbout::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !FAwaitingActivation ||
        FAnimation != TAnimation::None)
        return;
    FAwaitingActivation = false;
    FormShow();
}

// A close asked for while the box is still spiralling in is dropped, and so is every further one while it
// spirals out.
void TfmAbout::closeEvent(QCloseEvent *event)
{
    if (FAnimation != TAnimation::None) {
        event->ignore();
        return;
    }
    if (isVisible()) {
        const QPointer<TfmAbout> alive(this);
        FormClose();
        if (alive.isNull())
            return;
    }
    FAwaitingActivation = false;
    QDialog::closeEvent(event);
}

// The box has no buttons; Esc and Enter close it as its title bar does, with the closing run, once it has
// come to rest. Pressed before that (while it waits for its visible run or spirals in) they are dropped, as
// a close is, so that a key still held from the main window cannot cut the opening short.
void TfmAbout::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        if (FAnimation == TAnimation::None && !FAwaitingActivation)
            close();
        return;
    }
    QDialog::keyPressEvent(event);
}
