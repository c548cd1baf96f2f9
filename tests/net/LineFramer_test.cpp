/*
 * Checks how a byte stream arriving in arbitrary chunks is cut into lines. A helper feeds the
 * chunks of a table row to a fresh framer, empties it after each chunk, and returns the lines with
 * a flag for an overlong one; the table test compares both. Two further tests drive a framer
 * directly: one for its state after an overlong line, one for how much it holds while no LF comes.
 */
#include "LineFramer.h"

#include <QTest>

namespace
{

struct Framed {
    QByteArrayList lines;
    bool tooLong = false;
};

// Feeds the chunks one after another and collects every line handed out.
Framed frame(const QByteArrayList &chunks)
{
    TLineFramer framer;
    Framed result;
    for (const QByteArray &chunk : chunks) {
        framer.Append(chunk);
        QByteArray line;
        // One chunk may complete several lines or none, so lines are taken until the framer has no
        // more to give; the next chunk is appended only then.
        for (;;) {
            const TLineFramer::TFrameStatus status = framer.TakeLine(line);
            if (status == TLineFramer::fsLine) {
                result.lines.append(line);
                continue;
            }
            // Two statuses get here: fsNeedMore leaves the flag false and moves on to the next
            // chunk, fsTooLong sets it and ends the feeding.
            result.tooLong = status == TLineFramer::fsTooLong;
            break;
        }
        if (result.tooLong)
            break;
    }
    return result;
}

QByteArray bytesOf(qsizetype count, char fill = 'a')
{
    return QByteArray(count, fill);
}

} // namespace

class LineFramerTest : public QObject
{
    Q_OBJECT

private slots:
    void framesLines_data()
    {
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<bool>("tooLong");

        const qsizetype max = TLineFramer::MaxLineLength;
        QTest::newRow("CR LF") << QByteArrayList{"TURN 1 2 4\r\n"} << QByteArrayList{"TURN 1 2 4"} << false;
        QTest::newRow("LF alone") << QByteArrayList{"TURN 1 2 4\n"} << QByteArrayList{"TURN 1 2 4"} << false;
        QTest::newRow("CR CR LF keeps one CR")
            << QByteArrayList{"CHAT x\r\r\n"} << QByteArrayList{"CHAT x\r"} << false;
        QTest::newRow("CR inside a line stays")
            << QByteArrayList{"a\rb\r\n"} << QByteArrayList{"a\rb"} << false;
        QTest::newRow("blanks at both ends stay")
            << QByteArrayList{"  a  \r\n"} << QByteArrayList{"  a  "} << false;
        QTest::newRow("empty lines") << QByteArrayList{"\r\n\n"} << QByteArrayList{"", ""} << false;
        QTest::newRow("no line end yet") << QByteArrayList{"TURN 1"} << QByteArrayList{} << false;
        QTest::newRow("several lines in one chunk")
            << QByteArrayList{"NAME a\r\n200 helo\r\nCHAT"} << QByteArrayList{"NAME a", "200 helo"} << false;
        // A CR at the end of a chunk cannot be judged yet: it belongs to the line end only if the
        // next byte is LF.
        QTest::newRow("line cut between CR and LF")
            << QByteArrayList{"CHAT x\r", "\nQUIT\r\n"} << QByteArrayList{"CHAT x", "QUIT"} << false;
        QTest::newRow("one byte at a time")
            << QByteArrayList{"T", "U", "R", "N", "\r", "\n"} << QByteArrayList{"TURN"} << false;
        // The lengths are given because the data starts with NUL; taken as a C string it would be
        // empty.
        QTest::newRow("NUL and Windows-1251 bytes pass")
            << QByteArrayList{QByteArray("\x00\x80\xc0\xff\r\n", 6)}
            << QByteArrayList{QByteArray("\x00\x80\xc0\xff", 4)} << false;
        QTest::newRow("exactly the limit")
            << QByteArrayList{bytesOf(max) + "\n"} << QByteArrayList{bytesOf(max)} << false;
        // The CR counts towards the limit although it is not handed out: max - 1 bytes and a CR
        // fill it exactly, while max bytes and a CR are one too many.
        QTest::newRow("the limit with its CR")
            << QByteArrayList{bytesOf(max - 1) + "\r\n"} << QByteArrayList{bytesOf(max - 1)} << false;
        // A full line without its LF is not yet an error; the framer has to wait for the next
        // byte.
        QTest::newRow("the limit, LF in the next chunk")
            << QByteArrayList{bytesOf(max), "\nok\n"} << QByteArrayList{bytesOf(max), "ok"} << false;
        QTest::newRow("one byte over") << QByteArrayList{bytesOf(max + 1) + "\n"} << QByteArrayList{} << true;
        QTest::newRow("one byte over through the CR")
            << QByteArrayList{bytesOf(max) + "\r\n"} << QByteArrayList{} << true;
        QTest::newRow("over the limit before any LF arrives")
            << QByteArrayList{bytesOf(max), "b"} << QByteArrayList{} << true;
        QTest::newRow("lines before the long one are kept")
            << QByteArrayList{"CHAT a\r\n" + bytesOf(max + 1) + "\r\nCHAT b\r\n"} << QByteArrayList{"CHAT a"}
            << true;
    }

    void framesLines()
    {
        QFETCH(QByteArrayList, chunks);
        QFETCH(QByteArrayList, lines);
        QFETCH(bool, tooLong);

        const Framed framed = frame(chunks);
        QCOMPARE(framed.lines, lines);
        QCOMPARE(framed.tooLong, tooLong);
    }

    void staysFailedAndHoldsNothingAfterTooLong()
    {
        TLineFramer framer;
        framer.Append(bytesOf(TLineFramer::MaxLineLength + 1));
        QByteArray line;
        QCOMPARE(framer.TakeLine(line), TLineFramer::fsTooLong);
        // Even a well-formed line is refused after the failure, and its bytes are not kept either.
        framer.Append("QUIT\r\n");
        QCOMPARE(framer.TakeLine(line), TLineFramer::fsTooLong);
        QVERIFY(framer.Failed());
        QCOMPARE(framer.BufferedBytes(), 0);
    }

    // A peer that never sends LF must not make the reader hold more than one line and one chunk.
    void buffersAtMostTheLimitAndOneChunk()
    {
        TLineFramer framer;
        const QByteArray chunk = bytesOf(1000);
        QByteArray line;
        qsizetype largest = 0;
        // fsNeedMore means that what is held is still within the limit, so one more append can
        // exceed it by at most the 1000 bytes of a chunk. The loop ends when the framer reports
        // the line as too long.
        while (framer.TakeLine(line) == TLineFramer::fsNeedMore) {
            framer.Append(chunk);
            largest = std::max(largest, framer.BufferedBytes());
        }
        QVERIFY(framer.Failed());
        QVERIFY(largest <= TLineFramer::MaxLineLength + chunk.size());
    }
};

// The framer is driven by plain calls and needs no event loop, hence no application object.
QTEST_APPLESS_MAIN(LineFramerTest)
#include "LineFramer_test.moc"
