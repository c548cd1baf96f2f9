/*
 * Checks, row by row, how INI text is parsed, looked up, changed and written back, all on bytes in
 * memory with no file touched. Each test parses its row's bytes into a fresh image, so rows share
 * no state. Reading asks the image for one value, writing turns it straight back into bytes, and
 * setting changes one value before doing the same. Expected output of the setting rows therefore
 * also follows the normal form that the writing rows pin down: CR LF line ends and a blank line
 * after each section.
 */
#include "IniImage.h"

#include <QTest>

class TIniImageTest : public QObject
{
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void writing_data();
    void writing();
    void settingValues_data();
    void settingValues();
};

// The exists column separates a key with an empty value from a key that is not there; where it is
// false, the value column is ignored.
void TIniImageTest::reading_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("CR LF") << QByteArray("[Main]\r\nA=1\r\nB=2\r\n") << QByteArray("Main") << QByteArray("B")
                           << true << QByteArray("2");
    QTest::newRow("lone LF") << QByteArray("[Main]\nA=1\nB=2") << QByteArray("Main") << QByteArray("B")
                             << true << QByteArray("2");
    QTest::newRow("lone CR") << QByteArray("[Main]\rA=1\rB=2\r") << QByteArray("Main") << QByteArray("A")
                             << true << QByteArray("1");
    // Read as two ends, the pair leaves an empty line between header and key, which is skipped
    // without closing the section.
    QTest::newRow("LF CR is two line ends")
        << QByteArray("[Main]\n\rA=1") << QByteArray("Main") << QByteArray("A") << true << QByteArray("1");
    // Trimming applies to the header, the name inside its brackets, the key and the value, but the
    // blank within "Player One" stays.
    QTest::newRow("blanks and controls trimmed")
        << QByteArray("  [ Main ]\t\r\n \x01 Name  =  Player One \x02\r\n") << QByteArray("Main")
        << QByteArray("Name") << true << QByteArray("Player One");
    QTest::newRow("key in other case") << QByteArray("[Main]\r\nNORMPOS=1,2,3,4\r\n") << QByteArray("Main")
                                       << QByteArray("NormPos") << true << QByteArray("1,2,3,4");
    QTest::newRow("section in other case") << QByteArray("[mAIN]\r\nnormpos=5\r\n") << QByteArray("Main")
                                           << QByteArray("NormPos") << true << QByteArray("5");
    // "имя" against "ИМЯ" in Windows-1251.
    QTest::newRow("Cyrillic key in other case")
        << QByteArray("[Main]\r\n\xE8\xEC\xFF=1\r\n") << QByteArray("Main") << QByteArray("\xC8\xCC\xDF")
        << true << QByteArray("1");
    QTest::newRow("last of two keys")
        << QByteArray("[Main]\r\nNormPos=1\r\nOther=x\r\nNormPos=2\r\n") << QByteArray("Main")
        << QByteArray("NormPos") << true << QByteArray("2");
    // The later section wins as a whole, just as the later of two equal keys does.
    QTest::newRow("last of two sections") << QByteArray("[Main]\r\nA=1\r\n[Other]\r\n[Main]\r\nA=2\r\n")
                                          << QByteArray("Main") << QByteArray("A") << true << QByteArray("2");
    // Lookup goes to the last section of that name and does not fall back to earlier ones, so A=1
    // is not found.
    QTest::newRow("key only in an earlier section of the same name")
        << QByteArray("[Main]\r\nA=1\r\n[Main]\r\nB=2\r\n") << QByteArray("Main") << QByteArray("A") << false
        << QByteArray();
    // Only the first equals sign separates; later ones, and the blanks around them, belong to the
    // value.
    QTest::newRow("split at the first equals sign")
        << QByteArray("[Main]\r\nePlayerName_Text=a=b = c\r\n") << QByteArray("Main")
        << QByteArray("ePlayerName_Text") << true << QByteArray("a=b = c");
    QTest::newRow("empty value") << QByteArray("[Main]\r\nName=\r\n") << QByteArray("Main")
                                 << QByteArray("Name") << true << QByteArray("");
    QTest::newRow("comment is no key") << QByteArray("[Main]\r\n;Name=x\r\n") << QByteArray("Main")
                                       << QByteArray(";Name") << false << QByteArray();
    QTest::newRow("line before the first section") << QByteArray("Name=x\r\n[Main]\r\n") << QByteArray("Main")
                                                   << QByteArray("Name") << false << QByteArray();
    // Such a line cannot be looked up, yet it is kept and written back, as the "Note without
    // value" row below shows.
    QTest::newRow("line without equals sign is no key")
        << QByteArray("[Main]\r\nName\r\n") << QByteArray("Main") << QByteArray("Name") << false
        << QByteArray();
    QTest::newRow("missing section") << QByteArray("[Main]\r\nA=1\r\n") << QByteArray("Options")
                                     << QByteArray("A") << false << QByteArray();
    // Without a closing bracket the line is no header, so A=1 stands before any section and is
    // unreachable.
    QTest::newRow("bracket alone opens no section")
        << QByteArray("[\r\nA=1\r\n") << QByteArray("[") << QByteArray("A") << false << QByteArray();
}

void TIniImageTest::reading()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(bool, exists);
    QFETCH(QByteArray, value);
    const TIniImage image = TIniImage::Parse(file);
    QCOMPARE(image.ValueExists(section, key), exists);
    // The marker keeps an absent value distinct from an empty one, and makes Value agree with
    // ValueExists on every row.
    QCOMPARE(image.Value(section, key).value_or("<missing>"), exists ? value : QByteArray("<missing>"));
}

void TIniImageTest::writing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("empty file") << QByteArray() << QByteArray();
    QTest::newRow("one section") << QByteArray("[Main]\nA=1") << QByteArray("[Main]\r\nA=1\r\n\r\n");
    // Comments, empty lines and text before the first header are lost on writing, and blanks
    // around the equals sign go too.
    QTest::newRow("comments, blanks and leading text vanish")
        << QByteArray("; made by hand\r\nstray=1\r\n\r\n[Main]\r\n\r\n; note\r\n  A = 1  \r\n")
        << QByteArray("[Main]\r\nA=1\r\n\r\n");
    QTest::newRow("unknown keys and sections stay in order")
        << QByteArray("[Zeta]\rZ=26\r[Main]\rb=2\rA=1\r[Alpha]\rNote without value\r")
        << QByteArray(
               "[Zeta]\r\nZ=26\r\n\r\n[Main]\r\nb=2\r\nA=1\r\n\r\n[Alpha]\r\nNote without value\r\n\r\n");
    // Lookup sees only A=3 here, but writing neither merges nor drops the values it hides.
    QTest::newRow("duplicates stay") << QByteArray("[Main]\nA=1\nA=2\n[Main]\nA=3\n")
                                     << QByteArray("[Main]\r\nA=1\r\nA=2\r\n\r\n[Main]\r\nA=3\r\n\r\n");
    // Empty brackets do open a section, one with an empty name, unlike a lone opening bracket.
    QTest::newRow("empty section") << QByteArray("[]\n[Empty]\n") << QByteArray("[]\r\n\r\n[Empty]\r\n\r\n");
    QTest::newRow("bytes above ASCII unchanged")
        << QByteArray("[\xCE\xF1\xED]\nK=\xC8\xE3\xF0\xEE\xEA\n")
        << QByteArray("[\xCE\xF1\xED]\r\nK=\xC8\xE3\xF0\xEE\xEA\r\n\r\n");
}

void TIniImageTest::writing()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, written);
    QCOMPARE(TIniImage::Parse(file).ToBytes(), written);
}

void TIniImageTest::settingValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("new section at the end")
        << QByteArray("[Other]\nX=1\n") << QByteArray("Main") << QByteArray("FormVersion") << QByteArray("0")
        << QByteArray("[Other]\r\nX=1\r\n\r\n[Main]\r\nFormVersion=0\r\n\r\n");
    // Asking for "main" finds [Main], whose header keeps its spelling. B goes after A and ahead of
    // the blank line that closes the section.
    QTest::newRow("new key at the end of its section")
        << QByteArray("[Main]\nA=1\n[Other]\nX=1\n") << QByteArray("main") << QByteArray("B")
        << QByteArray("2") << QByteArray("[Main]\r\nA=1\r\nB=2\r\n\r\n[Other]\r\nX=1\r\n\r\n");
    // The key is rewritten in the caller's spelling but keeps its place before A.
    QTest::newRow("key takes the program's spelling")
        << QByteArray("[Main]\nnormpos = 1,2,3,4\nA=1\n") << QByteArray("Main") << QByteArray("NormPos")
        << QByteArray("5,6,7,8") << QByteArray("[Main]\r\nNormPos=5,6,7,8\r\nA=1\r\n\r\n");
    QTest::newRow("last of two keys updated")
        << QByteArray("[Main]\nNormPos=1\nNormPos=2\n") << QByteArray("Main") << QByteArray("NormPos")
        << QByteArray("3") << QByteArray("[Main]\r\nNormPos=1\r\nNormPos=3\r\n\r\n");
    // The earlier A=1 stays untouched. A=9 is added to the last [Main], the one lookup uses, so
    // the new value is what a later read returns.
    QTest::newRow("last of two sections updated")
        << QByteArray("[Main]\nA=1\n[Main]\nB=2\n") << QByteArray("Main") << QByteArray("A")
        << QByteArray("9") << QByteArray("[Main]\r\nA=1\r\n\r\n[Main]\r\nB=2\r\nA=9\r\n\r\n");
    // CR and LF each become one blank, giving "a  [Evil] b". Written as they are, they would make
    // the next parse open a section named Evil.
    QTest::newRow("line break in a value stays on its line")
        << QByteArray("[Main]\n") << QByteArray("Main") << QByteArray("Name") << QByteArray("a\r\n[Evil]\nb")
        << QByteArray("[Main]\r\nName=a  [Evil] b\r\n\r\n");
}

void TIniImageTest::settingValues()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, written);
    TIniImage image = TIniImage::Parse(file);
    image.SetValue(section, key, value);
    // Comparing the whole output also catches a change to any line the call should have left
    // alone.
    QCOMPARE(image.ToBytes(), written);
}

// Parsing bytes needs no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TIniImageTest)
#include "IniImage_test.moc"
