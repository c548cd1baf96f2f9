// The chat log's text box holds a long line in several blocks: the player still reads and copies each line
// whole and unchanged, and no block is longer than the box lays out quickly.

#include "ChatLog.h"
#include "ChatView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>

#include <deque>

class TChatViewTest : public QObject
{
    Q_OBJECT

private slots:
    void aLongLineReadsAndCopiesWhole_data();
    void aLongLineReadsAndCopiesWhole();
    void aSelectionInsideALongLineCopiesJustThat();
    void theSkippedLinesAreCountedInRussian_data();
    void theSkippedLinesAreCountedInRussian();
};

namespace
{
const qsizetype Chunk = TChatView::ChunkCharacters;

QString Repeated(QStringView piece, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}
} // namespace

void TChatViewTest::aLongLineReadsAndCopiesWhole_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("blocks");
    QTest::newRow("short") << QStringLiteral("Аня> привет") << 1;
    QTest::newRow("one chunk exactly") << QString(Chunk, QLatin1Char('y')) << 1;
    QTest::newRow("one character more") << QString(Chunk + 1, QLatin1Char('y')) << 2;
    QTest::newRow("the longest chat line, no blanks") << QString(16378, QChar(0x0436)) << 16;
    // Cut after a blank, so that no word is split; blanks at the end of a part stay in the text.
    QTest::newRow("words") << Repeated(u"слово  ", 16000) << 16;
    QTest::newRow("blanks only") << QString(3000, QLatin1Char(' ')) << 3;
    // A character outside the basic plane is never split between two blocks.
    QTest::newRow("surrogate pair at the cut")
        << QString(Chunk - 1, QLatin1Char('y')) + QStringLiteral("\U0001F600") + QString(10, QLatin1Char('y'))
        << 2;
}

void TChatViewTest::aLongLineReadsAndCopiesWhole()
{
    QFETCH(QString, line);
    QFETCH(int, blocks);
    TChatView view;
    QCOMPARE(TChatView::BlockCount(line), blocks);
    QCOMPARE(view.AppendLines({QStringLiteral("first"), line, QStringLiteral("last")}), blocks + 2);
    QCOMPARE(view.document()->blockCount(), blocks + 2);
    for (QTextBlock block = view.document()->firstBlock(); block.isValid(); block = block.next()) {
        QVERIFY(block.text().size() <= Chunk);
        QVERIFY(!block.text().isEmpty() && !block.text().front().isLowSurrogate());
    }
    QCOMPARE(view.Lines(), QStringList({QStringLiteral("first"), line, QStringLiteral("last")}));

    view.AppendLines({line});
    QCOMPARE(view.LastLine(), line);
    view.selectAll();
    view.copy();
    QCOMPARE(
        QGuiApplication::clipboard()->text(),
        QStringList({QStringLiteral("first"), line, QStringLiteral("last"), line}).join(QLatin1Char('\n')));
}

void TChatViewTest::aSelectionInsideALongLineCopiesJustThat()
{
    TChatView view;
    const QString line = QString(2 * Chunk, QLatin1Char('a')) + QString(Chunk, QLatin1Char('b'));
    view.AppendLines({line, QStringLiteral("next line")});
    QTextCursor cursor(view.document());
    // From the middle of the line's second block to the middle of the next line.
    cursor.setPosition(int(Chunk + 1 + 10));
    cursor.setPosition(int(line.size() + 3 + 4), QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    view.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), line.mid(Chunk + 10) + QStringLiteral("\nnext"));
}

void TChatViewTest::theSkippedLinesAreCountedInRussian_data()
{
    QTest::addColumn<qint64>("lines");
    QTest::addColumn<QString>("notice");
    QTest::newRow("1") << qint64(1) << QStringLiteral("… пропущена 1 строка");
    QTest::newRow("3") << qint64(3) << QStringLiteral("… пропущено 3 строки");
    QTest::newRow("5") << qint64(5) << QStringLiteral("… пропущено 5 строк");
    QTest::newRow("11") << qint64(11) << QStringLiteral("… пропущено 11 строк");
    QTest::newRow("14") << qint64(14) << QStringLiteral("… пропущено 14 строк");
    QTest::newRow("21") << qint64(21) << QStringLiteral("… пропущена 21 строка");
    QTest::newRow("112") << qint64(112) << QStringLiteral("… пропущено 112 строк");
    QTest::newRow("1022") << qint64(1022) << QStringLiteral("… пропущено 1022 строки");
}

void TChatViewTest::theSkippedLinesAreCountedInRussian()
{
    QFETCH(qint64, lines);
    QFETCH(QString, notice);
    QCOMPARE(TChatLog::SkippedNotice(lines), notice);
}

QTEST_MAIN(TChatViewTest)
#include "ChatView_test.moc"
