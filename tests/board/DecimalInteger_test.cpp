// The one reader of signed decimal 32-bit integers behind the peer's numbers and the settings file's.
#include "DecimalInteger.h"

#include <QByteArray>
#include <QTest>

// Checks that ParseDecimalInt32 takes a text only when the whole of it is an optional sign
// followed by decimal digits whose value fits 32 bits, and otherwise gives an empty optional. The
// data function lists text, verdict and value, and Qt Test runs the check once for each row, so
// the rows share no state. Refused rows cover both ends of the range, misplaced signs, blanks,
// control characters and other number notations.
class TDecimalIntegerTest : public QObject
{
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
};

void TDecimalIntegerTest::parses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("zero") << QByteArray("0") << true << 0;
    QTest::newRow("digits") << QByteArray("1007") << true << 1007;
    QTest::newRow("negative") << QByteArray("-3") << true << -3;
    QTest::newRow("plus sign") << QByteArray("+96") << true << 96;
    QTest::newRow("minus zero") << QByteArray("-0") << true << 0;
    QTest::newRow("leading zeros") << QByteArray("007") << true << 7;
    // The range is judged by value, not by length: leading zeros do not count, so a limit on the
    // number of digits would wrongly refuse this row.
    QTest::newRow("leading zeros past ten digits")
        << QByteArray("-000000000002147483648") << true << int(-2147483647 - 1);
    QTest::newRow("highest") << QByteArray("2147483647") << true << 2147483647;
    QTest::newRow("highest with plus sign") << QByteArray("+2147483647") << true << 2147483647;
    QTest::newRow("lowest") << QByteArray("-2147483648") << true << int(-2147483647 - 1);
    // One past either end is refused, neither wrapped round nor clamped to the nearest limit.
    QTest::newRow("one past highest") << QByteArray("2147483648") << false << 0;
    QTest::newRow("one past highest with plus sign") << QByteArray("+2147483648") << false << 0;
    QTest::newRow("one past lowest") << QByteArray("-2147483649") << false << 0;
    QTest::newRow("far too long") << QByteArray("99999999999999999999999") << false << 0;
    // Four hundred nines overflow a 64-bit sum as well, so the reader has to notice the range
    // while it goes through the digits.
    QTest::newRow("very long") << QByteArray(400, '9') << false << 0;
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("minus alone") << QByteArray("-") << false << 0;
    QTest::newRow("plus alone") << QByteArray("+") << false << 0;
    QTest::newRow("two signs") << QByteArray("--1") << false << 0;
    QTest::newRow("sign after digits") << QByteArray("1-") << false << 0;
    QTest::newRow("leading blank") << QByteArray(" 1") << false << 0;
    QTest::newRow("trailing blank") << QByteArray("1 ") << false << 0;
    QTest::newRow("inner blank") << QByteArray("1 2") << false << 0;
    QTest::newRow("blank after sign") << QByteArray("- 1") << false << 0;
    QTest::newRow("tab") << QByteArray("\t1") << false << 0;
    QTest::newRow("line end") << QByteArray("1\r\n") << false << 0;
    // The explicit length keeps the NUL in the array; without it the text would end at the NUL and
    // be the valid "1".
    QTest::newRow("NUL after digits") << QByteArray("1\0", 2) << false << 0;
    QTest::newRow("letter") << QByteArray("x") << false << 0;
    QTest::newRow("letters") << QByteArray("abc") << false << 0;
    QTest::newRow("trailing letter") << QByteArray("12a") << false << 0;
    QTest::newRow("letter O for zero") << QByteArray("1O") << false << 0;
    QTest::newRow("hexadecimal") << QByteArray("0x10") << false << 0;
    QTest::newRow("Pascal hexadecimal") << QByteArray("$10") << false << 0;
    QTest::newRow("fraction") << QByteArray("1.5") << false << 0;
    QTest::newRow("exponent") << QByteArray("1e3") << false << 0;
    QTest::newRow("Windows-1251") << QByteArray("\xf2\xf0\xe8") << false << 0;
}

void TDecimalIntegerTest::parses()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(int, value);

    const std::optional<std::int32_t> parsed =
        ParseDecimalInt32(std::string_view(text.constData(), text.size()));
    QCOMPARE(parsed.has_value(), valid);
    // Refused rows carry 0 only to fill the column, so the value is compared for valid rows alone.
    if (valid)
        QCOMPARE(*parsed, value);
}

QTEST_APPLESS_MAIN(TDecimalIntegerTest)
#include "DecimalInteger_test.moc"
