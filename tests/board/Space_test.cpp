#include "Space.h"

#include <QTest>

class SpaceTest : public QObject {
    Q_OBJECT
private slots:
    void newBoardIs40By40()
    {
        TSpace space;
        QCOMPARE(space.GetWidth(), 40);
        QCOMPARE(space.GetHeight(), 40);
        QCOMPARE(space.GetCell(19, 19), 0);
        QCOMPARE(space.GetCell(20, 0), -1);
    }
};

QTEST_APPLESS_MAIN(SpaceTest)
#include "Space_test.moc"
