/*
 * Drives a help button with simulated mouse events inside a shown window and checks its pressed
 * state, its picture and its clicked signal. Qt Test calls init before and cleanup after each test
 * slot, so every case gets a new window and an unpressed button.
 */
#include "CaptionHelpButton.h"

#include <QSignalSpy>
#include <QTest>

class CaptionHelpButtonTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(726, 554);
        // The window is the button's parent and deletes it, so this plain pointer is valid only
        // until cleanup resets the window.
        FButton = new TCaptionHelpButton(FWindow.get());
        FButton->setGeometry(TCaptionHelpButton::DesignGeometry);
        FWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
    }

    void cleanup() { FWindow.reset(); }

    void pressAndReleaseOverItIsOneClick()
    {
        QSignalSpy clicks(FButton, &QAbstractButton::clicked);
        // Taken before the press: the pressed picture must differ from it, and the released one
        // must match it again.
        const QImage raised = FButton->grab().toImage();
        QTest::mousePress(FButton, Qt::LeftButton);
        QVERIFY(FButton->isDown());
        QVERIFY(FButton->grab().toImage() != raised);
        QCOMPARE(clicks.count(), 0);
        QTest::mouseRelease(FButton, Qt::LeftButton);
        QVERIFY(!FButton->isDown());
        QCOMPARE(FButton->grab().toImage(), raised);
        QCOMPARE(clicks.count(), 1);
    }

    void releaseElsewhereIsNoClick()
    {
        QSignalSpy clicks(FButton, &QAbstractButton::clicked);
        QTest::mousePress(FButton, Qt::LeftButton);
        // The point is in the button's own coordinates and has to lie outside it, or the button
        // would stay down.
        QTest::mouseMove(FButton, QPoint(40, 40));
        QVERIFY(!FButton->isDown());
        QTest::mouseRelease(FButton, Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(clicks.count(), 0);
    }

    void rightButtonDoesNothing()
    {
        QSignalSpy clicks(FButton, &QAbstractButton::clicked);
        QTest::mousePress(FButton, Qt::RightButton);
        QVERIFY(!FButton->isDown());
        QTest::mouseRelease(FButton, Qt::RightButton);
        QCOMPARE(clicks.count(), 0);
    }

    void takesNoFocus()
    {
        QTest::mouseClick(FButton, Qt::LeftButton);
        QVERIFY(!FButton->hasFocus());
        QCOMPARE(FButton->focusPolicy(), Qt::NoFocus);
    }

private:
    std::unique_ptr<QWidget> FWindow;
    TCaptionHelpButton *FButton = nullptr;
};

QTEST_MAIN(CaptionHelpButtonTest)
#include "CaptionHelpButton_test.moc"
