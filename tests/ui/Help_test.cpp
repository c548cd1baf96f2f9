#include "Help.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

class THelpTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(FFolder.isValid());
        QFile file(FFolder.filePath(QStringLiteral("Tavolk.HLP")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        TMenuHelp::Install(qApp);
    }

    void init()
    {
        FOpened.clear();
        SetHelpOpener([this](const QUrl &url) {
            FOpened << url;
            return true;
        });
        SetHelpFile(FFolder.filePath(QStringLiteral("Tavolk.HLP")));
    }

    void cleanupTestCase() { SetHelpOpener({}); }

    // The program's entry sets a bare name, so the file the desktop gets must be the one beside the program.
    void bareNameLivesNextToTheExecutable()
    {
        const QString besideExecutable = QDir(QCoreApplication::applicationDirPath()).filePath("Tavolk.HLP");
        QFile file(besideExecutable);
        if (!file.open(QIODevice::NewOnly))
            QSKIP("a help file already lies beside the test program");
        file.close();
        const auto removeFile = qScopeGuard([&besideExecutable] { QFile::remove(besideExecutable); });
        SetHelpFile(QStringLiteral("Tavolk.HLP"));
        QVERIFY(ShowHelpTopic(0));
        QCOMPARE(FOpened, QList<QUrl>{QUrl::fromLocalFile(besideExecutable)});
    }

    void topicRequest_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("opened");
        QTest::newRow("file present") << FFolder.filePath(QStringLiteral("Tavolk.HLP")) << true;
        QTest::newRow("file missing") << FFolder.filePath(QStringLiteral("Missing.HLP")) << false;
        QTest::newRow("folder, not a file") << FFolder.path() << false;
        QTest::newRow("no help file set") << QString() << false;
    }

    void topicRequest()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, opened);
        SetHelpFile(fileName);
        QCOMPARE(ShowHelpTopic(0), opened);
        const QList<QUrl> expected = opened ? QList<QUrl>{QUrl::fromLocalFile(fileName)} : QList<QUrl>{};
        QCOMPARE(FOpened, expected);
    }

    void f1OnAnOpenMenuOpensTheHelpFile()
    {
        QMenu menu;
        menu.addAction(QStringLiteral("Закрыть"));
        menu.popup(QPoint(20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QTest::keyClick(&menu, Qt::Key_Down);
        QVERIFY(FOpened.isEmpty());
        QTest::keyClick(&menu, Qt::Key_F1);
        QCOMPARE(FOpened, QList<QUrl>{QUrl::fromLocalFile(FFolder.filePath(QStringLiteral("Tavolk.HLP")))});
        QVERIFY(menu.isVisible());
    }

    void f1OnAControlDoesNothing()
    {
        QLineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTest::keyClick(&edit, Qt::Key_F1);
        QVERIFY(FOpened.isEmpty());
    }

private:
    QTemporaryDir FFolder;
    QList<QUrl> FOpened;
};

QTEST_MAIN(THelpTest)
#include "Help_test.moc"
