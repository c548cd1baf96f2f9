/*
 * Checks the about box: looking up version strings, the label layout, and the spiral runs that
 * open and close it. Each test gets a new main window and box, and the animated tests follow the
 * box from inside its own events with EventWatch and queued calls, because show, activation and
 * close run the animation before they return to the test. Expected positions are computed from the
 * actual screen and frame sizes by the helpers at the end of the class, so they hold on any
 * display.
 */
#include "About.h"
#include "VersionInfo.h"

#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <functional>

// Lets a test data column carry the block pointer; the type named here must match the one given to
// addColumn and QFETCH.
Q_DECLARE_METATYPE(const TVersionBlock *)

namespace
{

// Stored under a different table name from the one FileVersionPath asks for, so that path must
// find nothing here although a FileVersion entry exists.
constexpr TVersionString EnglishStrings[] = {
    {"040904E4", "FileVersion", "2.0.0.0"},
    {"040904E4", "ProductName", "Tavolk"},
};
constexpr TVersionBlock EnglishBlock{EnglishStrings};

// The opposite case: the table name matches the path, but the table has no FileVersion entry.
constexpr TVersionString NoFileVersionStrings[] = {
    {"041904E3", "ProductVersion", "1.0.0.0"},
    {"041904E3", "ProductName", "Tavolk"},
};
constexpr TVersionBlock NoFileVersionBlock{NoFileVersionStrings};

const QString FileVersionPath = QStringLiteral("StringFileInfo\\041904E3\\FileVersion");

// Calls a function whenever the box receives an event of one type, before the box's own handling of it.
class EventWatch : public QObject
{
public:
    // Qt drops an event filter when the filter object is destroyed, so a watch local to a test
    // stops watching when that test returns.
    EventWatch(QWidget *box, QEvent::Type type, std::function<void()> onEvent)
        : FBox(box), FType(type), FOnEvent(onEvent)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // ActivationChange arrives both when the box gains and when it loses activation; only the
        // gain is reported. Returning false passes the event on, so the box still handles it after
        // the callback.
        if (watched == FBox && event->type() == FType &&
            (FType != QEvent::ActivationChange || FBox->isActiveWindow()))
            FOnEvent();
        return false;
    }

private:
    QWidget *FBox;
    QEvent::Type FType;
    std::function<void()> FOnEvent;
};

// Global because a lambda used as a message handler becomes a plain function pointer and cannot
// capture it.
QtMessageHandler PreviousHandler = nullptr;

void QueueClose(QWidget *box)
{
    // Queued, so that the close comes from the event loop on a later pass and not from inside the
    // event being filtered.
    QMetaObject::invokeMethod(box, &QWidget::close, Qt::QueuedConnection);
}

} // namespace

class AboutTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The offscreen platform keeps the opacity but warns at each of the 256 steps of every run.
        PreviousHandler = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                if (!message.contains(QStringLiteral("does not support setting window opacity")))
                    PreviousHandler(type, context, message);
            });
    }

    void init()
    {
        FMainWindow = std::make_unique<QWidget>();
        FMainWindow->setGeometry(30, 40, 300, 200);
        FMainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(FMainWindow.get()));
        FBox = std::make_unique<TfmAbout>(FMainWindow.get());
    }

    void cleanup()
    {
        // The box goes first: a Qt parent deletes its children, so freeing the main window first
        // would leave this pointer with a box already deleted.
        FBox.reset();
        FMainWindow.reset();
    }

    void versionQuery_data()
    {
        // Each row gives its values in the order of these columns. A failed lookup is expected to
        // give an empty string, whether the block, the table or the entry is missing.
        QTest::addColumn<const TVersionBlock *>("block");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::newRow("embedded table") << AppVersionBlock() << FileVersionPath << "1.0.0.0";
        QTest::newRow("leading backslash, other case")
            << AppVersionBlock() << "\\stringfileinfo\\041904e3\\fileversion"
            << "1.0.0.0";
        QTest::newRow("embedded product name") << AppVersionBlock() << "StringFileInfo\\041904E3\\ProductName"
                                               << "Tavolk";
        QTest::newRow("another language's table") << &EnglishBlock << FileVersionPath << "";
        QTest::newRow("that table asked by its own name")
            << &EnglishBlock << "StringFileInfo\\040904E4\\FileVersion"
            << "2.0.0.0";
        QTest::newRow("no FileVersion entry") << &NoFileVersionBlock << FileVersionPath << "";
        QTest::newRow("no version information")
            << static_cast<const TVersionBlock *>(nullptr) << FileVersionPath << "";
        QTest::newRow("table only") << AppVersionBlock() << "StringFileInfo\\041904E3"
                                    << "";
        QTest::newRow("not a string") << AppVersionBlock() << "VarFileInfo\\Translation"
                                      << "";
    }

    void versionQuery()
    {
        QFETCH(const TVersionBlock *, block);
        QFETCH(QString, path);
        QFETCH(QString, value);
        QCOMPARE(QueryVersionString(block, path), value);
    }

    void versionLabelShowsTheProgramsVersion()
    {
        QCOMPARE(TfmAbout::GetAppVersion(), QStringLiteral("1.0.0.0"));
        QCOMPARE(FBox->lVer->text(), QStringLiteral("1.0.0.0"));
        QCOMPARE(FBox->Label4->text(), AppAuthorLine());
    }

    void versionLabelKeepsItsRightEdge_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("one digit") << "1";
        QTest::newRow("design text") << "0.0.0.1";
        QTest::newRow("long") << "12345.67890.12345.67890 (сборка 4242)";
    }

    void versionLabelKeepsItsRightEdge()
    {
        QFETCH(QString, text);
        FBox->SetVersionText(QStringLiteral("1.0.0.0"));
        // The second call is the one under test: it starts from a label already sized for another
        // text, so a right edge that drifts between changes would show.
        FBox->SetVersionText(text);
        QCOMPARE(FBox->lVer->text(), text);
        // The right edge is fixed and the left one moves: a label 40 wide must start at 233, one
        // 60 wide at 213.
        QCOMPARE(FBox->lVer->x() + FBox->lVer->width(), 273);
        QCOMPARE(FBox->lVer->y(), 88);
        QVERIFY(FBox->lVer->width() >= FBox->lVer->fontMetrics().horizontalAdvance(text));
    }

    void boxLayout()
    {
        QCOMPARE(FBox->windowTitle(), QStringLiteral("О программе"));
        QCOMPARE(FBox->size(), QSize(280, 133));
        // Equal minimum and maximum sizes keep the user from resizing the box.
        QCOMPARE(FBox->minimumSize(), FBox->maximumSize());
        const Qt::WindowFlags flags = FBox->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(FBox->Label1->pos(), QPoint(80, 16));
        QCOMPARE(FBox->Label2->pos(), QPoint(32, 40));
        QCOMPARE(FBox->Label3->pos(), QPoint(176, 88));
        QCOMPARE(FBox->Label4->pos(), QPoint(144, 112));
        QCOMPARE(FBox->Label1->font().pixelSize(), 21);
        QCOMPARE(FBox->Label2->font().pixelSize(), 27);
        QVERIFY(FBox->Label2->font().bold());
        QCOMPARE(FBox->Label3->font().pixelSize(), 11);
        // The box is fully transparent before its first opening, so showing it does not flash it
        // on the screen.
        QCOMPARE(FBox->windowOpacity(), 0.0);
    }

    // Expected points worked out independently; several values lie close to a half or below zero, where
    // truncation, floor or a coarser angle would land on the neighbour.
    void spiralPoint_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QPoint>("point");
        QTest::newRow("start: R to the right, transparent") << 0 << QPoint(993, 433);
        QTest::newRow("first step goes down") << 1 << QPoint(991, 439);
        // Names with a fraction give the exact offset from the centre before rounding: -94.4995
        // becomes -94, so x is 560 - 94 = 466, while -57.5009 becomes -58 and x is 502.
        QTest::newRow("423.498 rounds down") << 5 << QPoint(983, 462);
        QTest::newRow("2.497 rounds down") << 113 << QPoint(562, 674);
        QTest::newRow("halfway, left of centre") << 128 << QPoint(518, 644);
        QTest::newRow("-94.4995 rounds up") << 158 << QPoint(466, 568);
        QTest::newRow("-57.5009 rounds down") << 221 << QPoint(502, 438);
        QTest::newRow("negative fractions") << 254 << QPoint(558, 432);
        QTest::newRow("end: the centre") << 255 << QPoint(560, 433);
    }

    void spiralPoint()
    {
        QFETCH(int, step);
        QFETCH(QPoint, point);
        // The centre is (560, 433) and the radius 433, so step 0 lies at x = 560 + 433 = 993. The
        // distance shrinks evenly to zero at step 255: at step 128 it is 433 * 127 / 255, about
        // 215, which matches the offset (-42, 211).
        QCOMPARE(SpiralPoint(step, 560, 433, 433), point);
    }

    void openingEndsAtTheScreenCentreOpaque()
    {
        QList<QPoint> shownAt;
        EventWatch watch(FBox.get(), QEvent::ActivationChange, [&] {
            shownAt << FBox->frameGeometry().topLeft();
            // A failed QCOMPARE inside a lambda leaves only the lambda; the test is marked as
            // failed but its body goes on.
            QCOMPARE(FBox->windowOpacity(), 1.0);
        });
        // Opened twice because the box starts from a different place the second time, as the final
        // comparison shows.
        for (int opening = 0; opening < 2; ++opening) {
            Open();
            // The visible run follows the watch's call within the same activation event.
            QTRY_COMPARE(shownAt.size(), opening + 1);
            QCOMPARE(FBox->windowOpacity(), 1.0);
            QCOMPARE(FBox->frameGeometry().topLeft(), ScreenCentre());
            QVERIFY(FBox->close());
            QVERIFY(!FBox->isVisible());
        }
        // The first opening becomes visible over the main window, later ones where the unseen run ends.
        QCOMPARE(shownAt, QList<QPoint>({CentredOver(FMainWindow->frameGeometry()), ScreenCentre()}));
    }

    void closeDuringTheOpeningRunIsDropped()
    {
        bool activated = false;
        EventWatch watch(FBox.get(), QEvent::ActivationChange, [&] {
            activated = true;
            QueueClose(FBox.get());
        });
        Open();
        QTRY_VERIFY(activated);
        // Gives a close that was postponed instead of dropped time to take effect before the box
        // is checked.
        QTest::qWait(50);
        QVERIFY(FBox->isVisible());
        QCOMPARE(FBox->windowOpacity(), 1.0);
        QCOMPARE(FBox->frameGeometry().topLeft(), ScreenCentre());
    }

    // The player moved the box; a second close arrives while it spirals out.
    void closingRunEndsRToTheRightTransparentAndHidden()
    {
        bool activated = false;
        EventWatch watch(FBox.get(), QEvent::ActivationChange, [&] { activated = true; });
        Open();
        QTRY_VERIFY(activated);
        const QPoint movedTo(120, 90);
        FBox->move(movedTo);
        // A window manager may carry out the move later, and the closing run must start from the
        // new place for the expected end point to hold.
        QTRY_COMPARE(FBox->frameGeometry().topLeft(), movedTo);
        QList<QPoint> hiddenAt;
        EventWatch hideWatch(FBox.get(), QEvent::Hide, [&] {
            hiddenAt << FBox->frameGeometry().topLeft();
            QCOMPARE(FBox->windowOpacity(), 0.0);
        });
        // A second close, asked for halfway through the closing run.
        std::function<void()> closeAgainHalfway = [&] {
            if (FBox->windowOpacity() < 0.5)
                FBox->close();
            else
                QMetaObject::invokeMethod(FBox.get(), closeAgainHalfway, Qt::QueuedConnection);
        };
        // Queued before close() is called, and the event loop is not entered in between, so the
        // first check happens inside the closing run.
        QMetaObject::invokeMethod(FBox.get(), closeAgainHalfway, Qt::QueuedConnection);
        QVERIFY(FBox->close());
        QVERIFY(!FBox->isVisible());
        QCOMPARE(FBox->windowOpacity(), 0.0);
        // The run ends one radius to the right at the same height: with a screen 800 high and a
        // frame 133 high the radius is 667 / 2 = 333, and the box ends at (453, 90).
        const QPoint end = movedTo + QPoint(Radius(), 0);
        QCOMPARE(FBox->frameGeometry().topLeft(), end);
        // Leaves time for a second closing run, which would add another entry to hiddenAt or move
        // the box.
        QTest::qWait(50);
        // Hidden once, at the end of the one closing run.
        QCOMPARE(hiddenAt, QList<QPoint>{end});
        QCOMPARE(FBox->frameGeometry().topLeft(), end);
    }

    void escAndEnterCloseOnlyAfterTheOpening_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("another key closes nothing") << int(Qt::Key_Space);
    }

    // The key pressed while the box waits for its visible run and again during that run is dropped; pressed
    // once it has come to rest, it closes the box with the closing run, as the title bar does.
    void escAndEnterCloseOnlyAfterTheOpening()
    {
        QFETCH(int, key);
        const auto press = [this, key] { QTest::keyClick(FBox.get(), Qt::Key(key)); };
        int pressedDuringRun = 0;
        EventWatch watch(FBox.get(), QEvent::ActivationChange, [&] {
            // Pressing inside the activation event would come before the visible run; queued, the
            // key arrives while that run is handling events.
            QMetaObject::invokeMethod(
                FBox.get(),
                [&] {
                    ++pressedDuringRun;
                    press();
                },
                Qt::QueuedConnection);
        });
        FBox->show();
        // The box is shown but not yet activated by the test, so this press falls in the wait
        // before the visible run.
        press();
        QVERIFY(FBox->isVisible());
        FBox->activateWindow();
        QTRY_COMPARE(FBox->frameGeometry().topLeft(), ScreenCentre());
        QTest::qWait(50);
        // Proves that the press during the run really happened; otherwise the box staying open
        // would show nothing.
        QCOMPARE(pressedDuringRun, 1);
        QVERIFY(FBox->isVisible());
        QCOMPARE(FBox->windowOpacity(), 1.0);

        press();
        const bool closes = key != Qt::Key_Space;
        // The closing run is over when the key press returns, so the result can be checked at
        // once. Space leaves the box open even at rest.
        QCOMPARE(FBox->isVisible(), !closes);
        if (closes)
            QCOMPARE(FBox->windowOpacity(), 0.0);
    }

    void modalOpeningHoldsTheMainWindowUntilClosed()
    {
        bool mainWindowBlocked = false;
        // Asks again after every step of the opening run, whose close requests are dropped.
        std::function<void()> closeWhenOpen = [&] {
            // Overwritten on each pass, so the value checked after exec() is the one from the last
            // pass, just before the box closed.
            mainWindowBlocked = QApplication::activeModalWidget() == FBox.get();
            // close() is tried only once the box is at the screen centre, and the polling stops
            // only when it reports success; otherwise the next pass tries again.
            if (FBox->frameGeometry().topLeft() == ScreenCentre() && FBox->close())
                return;
            QMetaObject::invokeMethod(FBox.get(), closeWhenOpen, Qt::QueuedConnection);
        };
        // Set up before exec(), which does not return until the box closes; the polling therefore
        // has to start from an event inside its loop.
        EventWatch watch(FBox.get(), QEvent::ActivationChange,
                         [&] { QMetaObject::invokeMethod(FBox.get(), closeWhenOpen, Qt::QueuedConnection); });
        QCOMPARE(FBox->exec(), int(QDialog::Rejected));
        QVERIFY(mainWindowBlocked);
        QVERIFY(!FBox->isVisible());
        QCOMPARE(FBox->windowOpacity(), 0.0);
    }

private:
    // A window manager activates a new window; without one (bare X server) the test asks for it.
    void Open()
    {
        FBox->show();
        FBox->activateWindow();
    }

    QRect Screen() const { return FMainWindow->screen()->geometry(); }
    // Half the height left free by the box, so that a circle of this radius around the centred
    // position keeps the box within the screen's top and bottom.
    int Radius() const { return (Screen().height() - FBox->frameGeometry().height()) / 2; }
    QPoint ScreenCentre() const { return CentredOver(Screen()); }
    QPoint CentredOver(const QRect &area) const
    {
        const QSize size = FBox->frameGeometry().size();
        // Gives the top left corner, not the middle: over the main window at (30, 40), sized 300
        // by 200, a frame of 280 by 133 goes to (40, 73), the half pixel being cut off.
        return {area.left() + (area.width() - size.width()) / 2,
                area.top() + (area.height() - size.height()) / 2};
    }

    std::unique_ptr<QWidget> FMainWindow;
    std::unique_ptr<TfmAbout> FBox;
};

// Creates the application object the widgets need and runs the private slots; the moc include
// follows because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(AboutTest)
#include "About_test.moc"
