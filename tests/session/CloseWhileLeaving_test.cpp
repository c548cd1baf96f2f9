// A close of the window that comes while "Новая игра" still waits for the creator to end the game.
#include "Application.h"
#include "FindControl.h"
#include "GameDriver.h"
#include "MainProbe.h"
#include "TestWindow.h"

#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

class TCloseWhileLeavingTest : public QObject
{
    Q_OBJECT
private slots:
    void closeWaitsForTheLeaveThenCloses();
};

void TCloseWhileLeavingTest::closeWaitsForTheLeaveThenCloses()
{
    // A creator that takes the QUIT and never closes, so the joiner's leave runs to its time limit.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    TTestWindow joiner;
    JoinGame(joiner, QStringLiteral("Боря"), silent.serverPort());
    QTRY_VERIFY(joiner.Playing());
    QTRY_VERIFY(silent.hasPendingConnections());
    QTcpSocket *accepted = silent.nextPendingConnection();

    Probe(joiner).Session.SetLeaveTimeLimit(std::chrono::milliseconds(300));
    Find<QPushButton>(joiner, "bNewGame")->click();
    QVERIFY(!joiner.close());
    QVERIFY(joiner.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(joiner.isHidden(), 8000);
    QVERIFY(!joiner.AtStart());
    QVERIFY(accepted->readAll().endsWith("QUIT\r\n"));
    QCOMPARE(joiner.Errors(), QStringList());
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TCloseWhileLeavingTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "CloseWhileLeaving_test.moc"
