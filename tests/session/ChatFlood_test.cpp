// A raw peer that sends a long burst of lines at once: every line is answered, in the order sent, and the
// chat log shows the newest of them in order while it stays within its caps of lines and text.

#include "Application.h"
#include "ChatLog.h"
#include "ChatView.h"
#include "FindControl.h"
#include "Game.h"
#include "GameDriver.h"
#include "Main.h"
#include "RawPeer.h"
#include "Spin.h"
#include "TestWindow.h"

#include <QRegularExpression>
#include <QTest>

#include <chrono>

class TChatFloodTest : public QObject
{
    Q_OBJECT

private slots:
    void aBurstIsAnsweredAndShownInOrder_data();
    void aBurstIsAnsweredAndShownInOrder();
};

void TChatFloodTest::aBurstIsAnsweredAndShownInOrder_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("textLength");
    QTest::addColumn<bool>("withTurns");
    QTest::addColumn<int>("shownBefore");
    // 300 lines of 16,000 bytes hold more text than the log keeps, far below its line cap.
    QTest::newRow("long lines past the text cap") << 300 << 16000 << false << 0;
    QTest::newRow("short lines past the line cap") << 12000 << 8 << false << 0;
    // Every chat line is followed by a move out of turn, refused with its own answer and log line.
    QTest::newRow("chat and refused moves in turn") << 3000 << 500 << true << 0;
    // 300 KB in one go after a conversation: what was shown stays, the gap is told.
    QTest::newRow("a burst after lines already shown") << 300 << 1000 << false << 100;
}

void TChatFloodTest::aBurstIsAnsweredAndShownInOrder()
{
    QFETCH(int, lines);
    QFETCH(int, textLength);
    QFETCH(bool, withTurns);
    QFETCH(int, shownBefore);
    TTestWindow creator;
    CreateGame(creator, QStringLiteral("Аня"));
    TRawPeer peer;
    peer.ConnectTo(creator.Game().Session().ServerPort());
    QVERIFY(Spin([&] { return peer.Received.contains("200 helo\r\n") && creator.Playing(); }));
    peer.Received.clear();

    // Each chat line starts with its number, so that the log tells its order.
    const auto text = [&](int i) {
        const QByteArray number = QByteArray::number(i).rightJustified(6, '0');
        return number + QByteArray(qMax(0, textLength - int(number.size())), 'x');
    };
    TChatView &log = *Find<TChatView>(creator, "mChat");
    QByteArray expected;
    if (shownBefore > 0) {
        // A conversation: a few lines at a time, each shown before the next come.
        for (int i = 0; i < shownBefore; ++i) {
            peer.Send("CHAT " + text(i) + "\r\n");
            expected += "205 Ok\r\n";
            const QString sent = QStringLiteral("> ") + QString::fromLatin1(text(i));
            if (i % 10 == 9)
                QVERIFY(Spin([&] { return log.Lines().endsWith(sent); }));
        }
        QCOMPARE(log.Lines().size(), shownBefore);
    }
    QByteArray burst;
    for (int i = shownBefore; i < shownBefore + lines; ++i) {
        burst += "CHAT " + text(i) + "\r\n";
        expected += "205 Ok\r\n";
        if (withTurns) {
            burst += "TURN 1 1 8\r\n";
            expected += "500 Not your turn\r\n";
        }
    }
    peer.Send(burst);
    QVERIFY(Spin([&] { return peer.Received.size() >= expected.size(); }, std::chrono::seconds(60)));
    QCOMPARE(peer.Received, expected);

    // The newest chat line, and after it its refused move.
    const QString newestChat = QStringLiteral("> ") + QString::fromLatin1(text(shownBefore + lines - 1));
    const QString refusal = QStringLiteral("Ход соперника отклонён: Not your turn");
    QVERIFY(Spin([&] {
        const QStringList shown = log.Lines();
        return withTurns
                   ? shown.endsWith(refusal) && shown.size() > 1 && shown[shown.size() - 2] == newestChat
                   : shown.endsWith(newestChat);
    }));
    QVERIFY(log.document()->blockCount() <= TChatLog::MaxLines);
    QVERIFY(log.document()->characterCount() <= TChatLog::MaxCharacters);
    // What is shown is whole lines, each chat line after the one before it, or after one line that says
    // how many were dropped unseen in between.
    static const QRegularExpression skipped(QStringLiteral("^… пропущен[оа] (\\d+) строк[аи]?$"));
    int next = -1;
    int chatShown = 0;
    const QStringList shown = log.Lines();
    for (const QString &line : shown) {
        if (withTurns && line.startsWith(QStringLiteral("Ход")))
            continue;
        if (const QRegularExpressionMatch match = skipped.match(line); match.hasMatch()) {
            // Refusals are lines of the log too, so with them the count says nothing of the numbers.
            next = withTurns || next < 0 ? -1 : next + match.captured(1).toInt();
            continue;
        }
        QCOMPARE(line.size(), 2 + qMax(6, textLength));
        const int number = line.mid(2, 6).toInt();
        if (next >= 0)
            QCOMPARE(number, next);
        next = number + 1;
        ++chatShown;
    }
    QCOMPARE(next, shownBefore + lines);
    QVERIFY(chatShown > 1);
    if (shownBefore > 0)
        QCOMPARE(shown.front(), QStringLiteral("> ") + QString::fromLatin1(text(0)));
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TChatFloodTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "ChatFlood_test.moc"
