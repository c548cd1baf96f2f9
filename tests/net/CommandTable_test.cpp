/*
 * Checks how a peer's line finds its table entry, how the text after the word becomes parameters
 * and integers, and what the creator's and the joiner's tables hold. Find picks the entry and
 * hands out the parameter text, SplitParameters cuts that text at blanks, and TCommand gives the
 * pieces by index. Unreadable or absent parameters end in a TProtocolError, whose message
 * FailureOf returns for comparison. No connection is opened.
 */
#include "CommandTable.h"
#include "FailureOf.h"
#include "ProtocolError.h"

#include <QTest>

namespace
{

// Tables whose handlers do nothing: these tests look at matching and parameters only.
void ignore(const TCommand &)
{
}

TCommandHandlers noHandlers()
{
    // The fifth handler, the one for taking back, is left empty here; withTakeBack fills it.
    return {ignore, ignore, ignore, ignore, {}};
}

// With this program's own addition: a TAKEBACK entry on either side.
TCommandHandlers withTakeBack()
{
    return {ignore, ignore, ignore, ignore, ignore};
}

} // namespace

class CommandTableTest : public QObject
{
    Q_OBJECT

private slots:
    void matchesLines_data()
    {
        QTest::addColumn<bool>("creator");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("word"); // empty: no entry matches
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("params");

        using L = QByteArrayList;
        QTest::newRow("TURN") << true << QByteArray("TURN 3 7 4") << QByteArray("TURN") << QByteArray("3 7 4")
                              << L{"3", "7", "4"};
        QTest::newRow("lower case") << true << QByteArray("turn -3 7 4") << QByteArray("TURN")
                                    << QByteArray("-3 7 4") << L{"-3", "7", "4"};
        QTest::newRow("mixed case") << false << QByteArray("Turn 1 2 8") << QByteArray("TURN")
                                    << QByteArray("1 2 8") << L{"1", "2", "8"};
        // Only the one blank that ends the word is taken off, so the text still begins with the
        // second. Splitting then drops the empty pieces between and after the numbers.
        QTest::newRow("runs of blanks") << true << QByteArray("TURN  1   2 4  ") << QByteArray("TURN")
                                        << QByteArray(" 1   2 4  ") << L{"1", "2", "4"};
        // Matching does not count parameters: a fourth number is passed on like the rest.
        QTest::newRow("fourth number") << true << QByteArray("TURN 1 2 4 9") << QByteArray("TURN")
                                       << QByteArray("1 2 4 9") << L{"1", "2", "4", "9"};
        QTest::newRow("word alone") << true << QByteArray("TURN") << QByteArray("TURN") << QByteArray()
                                    << L{};
        // Of the four blanks one ends the word and three remain as text, yet they make no
        // parameter.
        QTest::newRow("blanks only") << true << QByteArray("NAME    ") << QByteArray("NAME")
                                     << QByteArray("   ") << L{};
        QTest::newRow("CHAT with one blank")
            << false << QByteArray("CHAT ") << QByteArray("CHAT") << QByteArray() << L{};
        QTest::newRow("CHAT keeps its blanks") << true << QByteArray("CHAT  hi  there ") << QByteArray("CHAT")
                                               << QByteArray(" hi  there ") << L{"hi", "there"};
        QTest::newRow("tab is not a blank")
            << true << QByteArray("TURN\t1 2 4") << QByteArray() << QByteArray() << L{};
        // A word matches only when the line ends after it or a blank follows, so a longer run of
        // characters starting with TURN is no match.
        QTest::newRow("word followed by a digit")
            << true << QByteArray("TURN5 6 4") << QByteArray() << QByteArray() << L{};
        QTest::newRow("word preceded by a blank")
            << false << QByteArray(" TURN 5 6 4") << QByteArray() << QByteArray() << L{};
        QTest::newRow("unknown word") << true << QByteArray("HELLO") << QByteArray() << QByteArray() << L{};
        // The joiner's table answers with a bare "205", so the creator needs an entry that takes
        // it.
        QTest::newRow("creator takes 205")
            << true << QByteArray("205") << QByteArray("205") << QByteArray() << L{};
        QTest::newRow("creator takes 205 with text")
            << true << QByteArray("205 Ok") << QByteArray("205") << QByteArray("Ok") << L{"Ok"};
        QTest::newRow("joiner has no 205")
            << false << QByteArray("205 Ok") << QByteArray() << QByteArray() << L{};
        // The expected word is spelled as in the table, not as in the line.
        QTest::newRow("help in any case")
            << true << QByteArray("hElP") << QByteArray("Help") << QByteArray() << L{};
        QTest::newRow("joiner has no Help")
            << false << QByteArray("Help") << QByteArray() << QByteArray() << L{};
        QTest::newRow("Cyrillic never folds onto a word")
            << true << QByteArray("\xd2URN 1 2 4") << QByteArray() << QByteArray() << L{};
        QTest::newRow("Windows-1251 parameters")
            << false << QByteArray("NAME \xc8\xe2\xe0\xed \xcf\xe5\xf2\xf0\xee\xe2") << QByteArray("NAME")
            << QByteArray("\xc8\xe2\xe0\xed \xcf\xe5\xf2\xf0\xee\xe2")
            << L{"\xc8\xe2\xe0\xed", "\xcf\xe5\xf2\xf0\xee\xe2"};
    }

    void matchesLines()
    {
        QFETCH(bool, creator);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, word);
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, params);

        TCommandTable table =
            creator ? TCommandTable::CreatorTable(noHandlers()) : TCommandTable::JoinerTable(noHandlers());
        // Help is not part of the table as built; without this call the Help row would find
        // nothing.
        if (creator)
            table.AppendHelp();
        // The filler shows that Find sets the text even when nothing follows the word: for "TURN"
        // alone it must come back empty.
        QByteArray parameterText = "untouched";
        const TCommandEntry *entry = table.Find(line, &parameterText);
        QCOMPARE(entry ? entry->Word : QByteArray(), word);
        // Text and parameters mean something only after a match, so rows without one stop at the
        // word.
        if (entry) {
            QCOMPARE(parameterText, text);
            QCOMPARE(TCommandTable::SplitParameters(parameterText), params);
        }
    }

    void tablesKeepTheirOrderAndAnswers()
    {
        TCommandTable creator = TCommandTable::CreatorTable(withTakeBack());
        creator.AppendHelp();
        // The second call must change nothing: the expected rows below hold a single Help entry.
        creator.AppendHelp();
        const TCommandTable joiner = TCommandTable::JoinerTable(withTakeBack());

        // Flattens each entry into one string, so that a single comparison covers order, closing,
        // answer and handler. Cutting at the first '\r' keeps just the opening line of Help's long
        // answer.
        const auto describe = [](const TCommandTable &table) {
            QByteArrayList rows;
            for (const TCommandEntry &entry : table.Entries())
                rows.append(entry.Word + (entry.ClosesAfterAnswer ? " closes" : "") + ": " +
                            entry.Answer.split('\r').first() + (entry.Handler ? " handler" : ""));
            return rows;
        };
        // The entries 205 and Help have no handler; all they do is answer.
        QCOMPARE(describe(creator),
                 (QByteArrayList{"QUIT closes: 205 Ok handler", "TURN: 205 Ok handler", "205: 205 Ok",
                                 "NAME: 205 Ok handler", "CHAT: 205 Ok handler", "TAKEBACK: 205 Ok handler",
                                 "Help: 100 Help follows"}));
        QCOMPARE(describe(joiner),
                 (QByteArrayList{"TURN: 205 handler", "NAME: 205 handler", "CHAT: 205 handler",
                                 "QUIT closes: 205 handler", "TAKEBACK: 205 handler"}));
        // The creator answers the joiner's "205" with "205 Ok", which no joiner entry matches. The
        // joiner's silence on unknown lines ends the exchange there; if it replied, the two sides
        // could go on answering each other.
        QVERIFY(creator.AnswersUnknownLines());
        QVERIFY(!joiner.AnswersUnknownLines());
    }

    // Every word a peer knows, and not this program's own TAKEBACK: a peer may compare the answer.
    void helpListsEveryWord()
    {
        TCommandTable table = TCommandTable::CreatorTable(withTakeBack());
        table.AppendHelp();
        // The words are in sorted order, not table order, with an empty line after each. Help
        // alone has a description, and a single dot closes the list.
        const QByteArrayList expected{"100 Help follows",
                                      "205",
                                      "",
                                      "CHAT",
                                      "",
                                      "Help",
                                      "  Displays commands that the servers supports.",
                                      "",
                                      "NAME",
                                      "",
                                      "QUIT",
                                      "",
                                      "TURN",
                                      "",
                                      "."};
        // The lines are joined by CR LF with none after the dot, so the stored answer carries no
        // final line break.
        QCOMPARE(table.Find("HELP")->Answer, expected.join("\r\n"));
    }

    void readsIntegers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");

        // Which texts are integers is the shared parser's business (tests/board); these rows show the
        // peer's rules on top: an empty parameter is no number, and a failure names the bytes as they came.
        QTest::newRow("negative") << QByteArray("-3") << true << -3;
        // Written as a subtraction because 2147483648 does not fit an int, and the minus sign
        // would be applied only after that literal.
        QTest::newRow("smallest") << QByteArray("-2147483648") << true << int(-2147483647 - 1);
        // For invalid rows the 0 is a filler that is never compared.
        QTest::newRow("one over") << QByteArray("2147483648") << false << 0;
        QTest::newRow("trailing letter") << QByteArray("12a") << false << 0;
        QTest::newRow("empty") << QByteArray() << false << 0;
        QTest::newRow("Windows-1251") << QByteArray("\xf2\xf0\xe8") << false << 0;
    }

    void readsIntegers()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(int, value);

        // The message quotes the text unchanged, so the empty row expects two quotes with nothing
        // between them.
        if (valid)
            QCOMPARE(ToInt32(text), value);
        else
            QCOMPARE(FailureOf([&] { ToInt32(text); }), "'" + text + "' is not a valid integer value");
    }

    void missingParameterNamesItsIndex()
    {
        // The parameter text comes first, then the whole line, then the connection, which these
        // calls do not need. "  5   x " splits into "5" and "x": index 0 reads as 5, index 1
        // exists but is no integer, and index 2 is past the end.
        const TCommand command{"  5   x ", "TURN   5   x ", nullptr};
        QCOMPARE(command.IntParam(0), 5);
        QCOMPARE(FailureOf([&] { command.IntParam(1); }), QByteArray("'x' is not a valid integer value"));
        QCOMPARE(FailureOf([&] { command.Param(2); }), QByteArray("List index out of bounds (2)"));
        // A default command has no parameters, so even index 0 is out of bounds.
        QCOMPARE(FailureOf([&] { TCommand{}.Param(0); }), QByteArray("List index out of bounds (0)"));
    }
};

QTEST_APPLESS_MAIN(CommandTableTest)
#include "CommandTable_test.moc"
