/*
 * Checks the two readers of numbers in settings text against tables of byte strings.
 * ParseIniInteger is strict: it gives the number or throws a TConvertError that quotes the text.
 * IniListNumber picks one number of a list by its index and gives an empty optional where there is
 * none. Each slot runs once for every row of the _data slot of the same name.
 */
#include "IniInteger.h"

#include <QTest>

class TIniIntegerTest : public QObject
{
    Q_OBJECT
private slots:
    void integers_data();
    void integers();
    void listNumbers_data();
    void listNumbers();
};

void TIniIntegerTest::integers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    // Which texts are integers is the shared parser's business (tests/board); these rows show the settings
    // file's own rules on top: an empty value is 0, and a failure names the value.
    QTest::newRow("empty reads as zero") << QByteArray() << true << 0;
    QTest::newRow("negative") << QByteArray("-4") << true << -4;
    // 2147483648 does not fit an int, so the lowest value is built by subtraction.
    QTest::newRow("lowest") << QByteArray("-2147483648") << true << int(-2147483647 - 1);
    QTest::newRow("one past highest") << QByteArray("2147483648") << false << 0;
    QTest::newRow("letters") << QByteArray("abc") << false << 0;
    QTest::newRow("sign alone") << QByteArray("-") << false << 0;
    QTest::newRow("inner blank") << QByteArray("1 2") << false << 0;
}

void TIniIntegerTest::integers()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    if (valid) {
        QCOMPARE(ParseIniInteger(text), value);
        return;
    }
    try {
        ParseIniInteger(text);
        QFAIL("no error");
    } catch (const TConvertError &error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

void TIniIntegerTest::listNumbers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("numbers"); // -999 for "no number"
    using L = QList<int>;
    QTest::newRow("as written") << QByteArray("273,218,1007,806") << L{273, 218, 1007, 806};
    QTest::newRow("negative") << QByteArray("-1,-1,-4,-4") << L{-1, -1, -4, -4};
    QTest::newRow("blanks") << QByteArray("1 2  3 4") << L{1, 2, 3, 4};
    // A run of commas and blanks counts as one separator, so ",," does not add an empty entry.
    QTest::newRow("commas and blanks") << QByteArray("1, 2 ,,3 , 4") << L{1, 2, 3, 4};
    QTest::newRow("too few") << QByteArray("1,2") << L{1, 2, -999, -999};
    // A bad entry keeps its place: index 1 has no number, and index 2 is still 3.
    QTest::newRow("not a number") << QByteArray("1,x,3,4") << L{1, -999, 3, 4};
    QTest::newRow("too large") << QByteArray("1,2,99999999999,4") << L{1, 2, -999, 4};
    QTest::newRow("empty") << QByteArray() << L{-999, -999, -999, -999};
}

void TIniIntegerTest::listNumbers()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, numbers);
    // Each row must list four numbers, because numbers[i] is read up to index 3.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(IniListNumber(text, i).value_or(-999), numbers[i]);
}

QTEST_APPLESS_MAIN(TIniIntegerTest)
#include "IniInteger_test.moc"
