// Typed text shown as it will be sent: Windows-1251 holds Cyrillic and Latin letters and common marks,
// nothing else.
#include "WindowText.h"

#include <QTest>

class TWindowTextTest : public QObject
{
    Q_OBJECT

private slots:
    void typedTextAsSent_data();
    void typedTextAsSent();
};

void TWindowTextTest::typedTextAsSent_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("Cyrillic and Latin stay")
        << QStringLiteral("Привет, Ёжик! Hi №5 «да» — €") << QStringLiteral("Привет, Ёжик! Hi №5 «да» — €");
    QTest::newRow("an emoji is one question mark") << QStringLiteral("ура 😀!") << QStringLiteral("ура ?!");
    QTest::newRow("right-to-left letters") << QStringLiteral("שלום ok") << QStringLiteral("???? ok");
    QTest::newRow("a combining breve joins its letter") << QStringLiteral("и\u0306") << QStringLiteral("й");
    QTest::newRow("a combining mark with no joined letter in the set")
        << QStringLiteral("q\u0301") << QStringLiteral("q?");
    QTest::newRow("Chinese") << QStringLiteral("中文") << QStringLiteral("??");
}

void TWindowTextTest::typedTextAsSent()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QCOMPARE(AsSentText(typed), sent);
    // What the box shows is exactly what goes out, and showing it again changes nothing.
    QCOMPARE(FromWindowText(AsSentText(typed)), FromWindowText(sent));
    QCOMPARE(AsSentText(sent), sent);
}

QTEST_GUILESS_MAIN(TWindowTextTest)
#include "WindowText_test.moc"
