// What the player types or pastes into the name and chat boxes always goes out as one line the peer takes.
#include "Application.h"
#include "FindControl.h"
#include "Game.h"
#include "GameDriver.h"
#include "LineFramer.h"
#include "Main.h"
#include "TestWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace
{
// The longest name or chat text: "NAME " or "CHAT ", the text and the CR fill the peer's line limit.
constexpr int LongestText = int(TLineFramer::MaxLineLength) - 6;

// The creator goes first because the joiner needs the port its session listens on. Both windows
// live in this thread, so the handshake only advances while qWaitFor runs the event loop. The
// result is false if either window is not playing after five seconds, and callers have to check
// it.
bool StartPlaying(TTestWindow &creator, const QString &creatorName, TTestWindow &joiner,
                  const QString &joinerName)
{
    CreateGame(creator, creatorName);
    JoinGame(joiner, joinerName, creator.Game().Session().ServerPort());
    return QTest::qWaitFor([&] { return creator.Playing() && joiner.Playing(); }, 5000);
}

// Replaces whatever the chat box holds in one go, then sends it with Return, the way a player
// would.
void SendChat(TTestWindow &w, const QString &text)
{
    Find<QLineEdit>(w, "eChat")->setText(text);
    QTest::keyClick(Find<QLineEdit>(w, "eChat"), Qt::Key_Return);
}

// A failed QCOMPARE returns from this helper only: the test is marked as failed, but its caller
// carries on with the next line.
void CheckNothingWasReported(const TTestWindow &w)
{
    QCOMPARE(w.Errors(), QStringList());
    QCOMPARE(w.Messages, QStringList());
}
} // namespace

class TTypedLinesTest : public QObject
{
    Q_OBJECT
private slots:
    // Line breaks are tried from both sides, since the creator's name and the joiner's travel in
    // opposite directions.
    void lineBreakInANameIsABlank_data();
    void lineBreakInANameIsABlank();
    void lineBreakInChatIsABlank_data();
    void lineBreakInChatIsABlank();
    void longestNameAndChatReachThePeer();
    void charactersTheWireCannotCarryShowAsSent();
};

void TTypedLinesTest::lineBreakInANameIsABlank_data()
{
    QTest::addColumn<bool>("creatorTypes");
    QTest::addColumn<QString>("lineBreak");
    QTest::newRow("LF in the creator's name") << true << QStringLiteral("\n");
    QTest::newRow("CR in the creator's name") << true << QStringLiteral("\r");
    QTest::newRow("CRLF in the joiner's name") << false << QStringLiteral("\r\n");
    QTest::newRow("LF in the joiner's name") << false << QStringLiteral("\n");
}

void TTypedLinesTest::lineBreakInANameIsABlank()
{
    QFETCH(bool, creatorTypes);
    QFETCH(QString, lineBreak);
    TTestWindow creator;
    TTestWindow joiner;
    const QString pasted = QStringLiteral("Иван") + lineBreak + QStringLiteral("Петров");
    // One blank for each character of the break, so CR LF leaves two blanks between the words.
    const QString blanks = QString(lineBreak.size(), QLatin1Char(' '));
    QVERIFY(StartPlaying(creator, creatorTypes ? pasted : QStringLiteral("Аня"), joiner,
                         creatorTypes ? QStringLiteral("Боря") : pasted));

    TTestWindow &typist = creatorTypes ? creator : joiner;
    TTestWindow &peer = creatorTypes ? joiner : creator;
    // Red is the creator and blue the joiner in both windows, so one label name finds the typist's
    // name on either side.
    const char *ownLabel = creatorTypes ? "lRedName" : "lBlueName";
    QCOMPARE(Find<QLabel>(typist, ownLabel)->text(),
             QStringLiteral("Иван") + blanks + QStringLiteral("Петров"));
    // On the wire a name ends at its first blank, so the peer shows only the first word while the
    // typist keeps both. The label changes once the line has arrived, hence the waiting compare.
    QTRY_COMPARE(Find<QLabel>(peer, ownLabel)->text(), QStringLiteral("Иван"));
    CheckNothingWasReported(creator);
    CheckNothingWasReported(joiner);
}

void TTypedLinesTest::lineBreakInChatIsABlank_data()
{
    QTest::addColumn<QString>("lineBreak");
    QTest::newRow("LF") << QStringLiteral("\n");
    QTest::newRow("CR") << QStringLiteral("\r");
    QTest::newRow("CRLF") << QStringLiteral("\r\n");
}

void TTypedLinesTest::lineBreakInChatIsABlank()
{
    QFETCH(QString, lineBreak);
    TTestWindow creator;
    TTestWindow joiner;
    QVERIFY(StartPlaying(creator, QStringLiteral("Аня"), joiner, QStringLiteral("Боря")));

    SendChat(joiner, QStringLiteral("до") + lineBreak + QStringLiteral("после"));
    // For CR LF this is "Боря> до  после", with two blanks.
    const QString expected =
        QStringLiteral("Боря> до") + QString(lineBreak.size(), QLatin1Char(' ')) + QStringLiteral("после");
    // Sending empties the box and logs the line locally at once; only the creator's copy has to be
    // waited for.
    QVERIFY(Find<QLineEdit>(joiner, "eChat")->text().isEmpty());
    QCOMPARE(joiner.LastChatLine(), expected);
    QTRY_COMPARE(creator.LastChatLine(), expected);
    CheckNothingWasReported(creator);
    CheckNothingWasReported(joiner);
}

// Longer text is cut to what fits; the game goes on.
void TTypedLinesTest::longestNameAndChatReachThePeer()
{
    TTestWindow creator;
    TTestWindow joiner;
    const QString tooLong(2 * LongestText, QChar(0x044F)); // я, one byte in Windows-1251
    QVERIFY(StartPlaying(creator, tooLong, joiner, tooLong));
    // Characters and bytes count the same here, so the cut can be taken by length. The text has no
    // blank that would end the name earlier.
    const QString longest = tooLong.left(LongestText);
    QTRY_COMPARE(Find<QLabel>(creator, "lBlueName")->text(), longest);
    QTRY_COMPARE(Find<QLabel>(joiner, "lRedName")->text(), longest);

    // The name and "> " in the expected line are added by the receiver, so they take nothing from
    // the room for the text.
    SendChat(creator, QString(2 * LongestText, QLatin1Char('x')));
    QTRY_COMPARE(joiner.LastChatLine(),
                 longest + QStringLiteral("> ") + QString(LongestText, QLatin1Char('x')));
    // A line over the limit would end the connection, so both windows still playing shows that
    // none went out.
    QVERIFY(creator.Playing() && joiner.Playing());
    CheckNothingWasReported(creator);
    CheckNothingWasReported(joiner);
}

// An emoji, Hebrew and a separately typed accent, typed into the boxes: each box shows at once what the
// peer gets, and the peer gets exactly that.
void TTypedLinesTest::charactersTheWireCannotCarryShowAsSent()
{
    TTestWindow creator;
    TTestWindow joiner;
    QLineEdit *name = Find<QLineEdit>(creator, "ePlayerName");
    // Typed one character at a time, as a keyboard of each script would send them.
    for (const QString &typed : {QStringLiteral("Л"), QStringLiteral("и"), QStringLiteral("\u0306"),
                                 QStringLiteral("ש"), QStringLiteral("לום")})
        name->insert(typed);
    // "и" and the combining breve join into "й", which the wire can carry. The four Hebrew letters
    // become one question mark each, so seven typed characters leave six.
    QCOMPARE(name->text(), QStringLiteral("Лй????"));
    // Rewriting the text must leave the cursor at the end, or the next character typed would land
    // in the wrong place.
    QCOMPARE(name->cursorPosition(), name->text().size());
    QVERIFY(StartPlaying(creator, name->text(), joiner, QStringLiteral("Боря")));
    QTRY_COMPARE(Find<QLabel>(joiner, "lRedName")->text(), QStringLiteral("Лй????"));

    QLineEdit *chat = Find<QLineEdit>(joiner, "eChat");
    chat->insert(QStringLiteral("ок "));
    chat->insert(QStringLiteral("😀"));
    QTest::keyClicks(chat, QStringLiteral("!"));
    // The emoji is two UTF-16 units but gives a single question mark.
    QCOMPARE(chat->text(), QStringLiteral("ок ?!"));
    QTest::keyClick(chat, Qt::Key_Return);
    QTRY_COMPARE(creator.LastChatLine(), QStringLiteral("Боря> ок ?!"));
    CheckNothingWasReported(creator);
    CheckNothingWasReported(joiner);
}

// Written out instead of using QTEST_MAIN because the windows run under TApplication.
int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    // Each test destroys its windows when it ends; closing the last one must not quit the
    // application while other tests are still to run.
    QApplication::setQuitOnLastWindowClosed(false);
    TTypedLinesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TypedLines_test.moc"
