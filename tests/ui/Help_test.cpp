/*
 * Checks what a request for help leads to: the help file's URL handed to the opener, a refusal, or
 * the program's own help box. The real opener is replaced by one that only records URLs in
 * FOpened, so no outside program starts. The opener and the menu help are application-wide, set up
 * before the tests. Before every test and data row, init empties the record and sets a help file
 * that exists, and a test that needs another file sets it afterwards.
 */
#include "Help.h"
#include "HelpBox.h"
#include "Main.h"

#include <QAction>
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
        // Opening for writing creates an empty file, which is enough: the recording opener never
        // reads it.
        QFile file(FFolder.filePath(QStringLiteral("Tavolk.HLP")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Installed on the application itself, as f1OnAnOpenMenuOpensTheHelpFile has a plain QMenu
        // and no main window.
        TMenuHelp::Install(qApp);
    }

    void init()
    {
        FOpened.clear();
        // Returning true reports the file as opened, and topicRequest expects ShowHelpTopic to
        // pass that on.
        SetHelpOpener([this](const QUrl &url) {
            FOpened << url;
            return true;
        });
        SetHelpFile(FFolder.filePath(QStringLiteral("Tavolk.HLP")));
    }

    // The opener holds a pointer to this object, so it is dropped before the object goes.
    void cleanupTestCase() { SetHelpOpener({}); }

    // The program's entry sets a bare name, so the file the desktop gets must be the one beside the program.
    void bareNameLivesNextToTheExecutable()
    {
        const QString besideExecutable = QDir(QCoreApplication::applicationDirPath()).filePath("Tavolk.HLP");
        QFile file(besideExecutable);
        // NewOnly fails if the file exists, so a help file already there is neither overwritten
        // nor, as the guard is set only later, removed.
        if (!file.open(QIODevice::NewOnly))
            QSKIP("a help file already lies beside the test program");
        file.close();
        // Runs on a failed check too, since those return early; a file left behind would make the
        // next run skip this test.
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
        // The path exists, so a check for mere existence would wrongly accept it.
        QTest::newRow("folder, not a file") << FFolder.path() << false;
        QTest::newRow("no help file set") << QString() << false;
    }

    void topicRequest()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, opened);
        SetHelpFile(fileName);
        QCOMPARE(ShowHelpTopic(0), opened);
        // A refused request must not reach the opener at all, so the list stays empty.
        const QList<QUrl> expected = opened ? QList<QUrl>{QUrl::fromLocalFile(fileName)} : QList<QUrl>{};
        QCOMPARE(FOpened, expected);
    }

    void f1OnAnOpenMenuOpensTheHelpFile()
    {
        QMenu menu;
        menu.addAction(QStringLiteral("Закрыть"));
        menu.popup(QPoint(20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // Down shows that a key other than F1 opens nothing, so the URL found afterwards comes
        // from F1.
        QTest::keyClick(&menu, Qt::Key_Down);
        QVERIFY(FOpened.isEmpty());
        QTest::keyClick(&menu, Qt::Key_F1);
        QCOMPARE(FOpened, QList<QUrl>{QUrl::fromLocalFile(FFolder.filePath(QStringLiteral("Tavolk.HLP")))});
        QVERIFY(menu.isVisible());
    }

    // Without the file beside the program, F1 in the main window, the window's help action and F1 on a menu
    // open the help the program carries; with the file, the desktop gets the file and no box opens.
    void helpWithoutTheFileOpensTheHelpBox_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("filePresent");
        for (const char *how : {"F1 in the window", "help action", "F1 on a menu"}) {
            QTest::addRow("%s, file present", how) << QString::fromLatin1(how) << true;
            QTest::addRow("%s, file missing", how) << QString::fromLatin1(how) << false;
        }
    }

    void helpWithoutTheFileOpensTheHelpBox()
    {
        QFETCH(QString, how);
        QFETCH(bool, filePresent);
        if (!filePresent)
            SetHelpFile(FFolder.filePath(QStringLiteral("Missing.HLP")));
        // Declared before the window, so it runs after the window is destroyed, on early returns
        // too. A box left visible would be counted in the next row.
        const auto closeBoxes = qScopeGuard([] {
            for (QWidget *box : HelpBoxes())
                box->close();
            QTest::qWait(0);
        });
        TfrmMain w;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        if (how == QLatin1String("F1 in the window")) {
            QTest::keyClick(&w, Qt::Key_F1);
        } else if (how == QLatin1String("help action")) {
            w.findChild<QAction *>(QStringLiteral("a_HelpContents"))->trigger();
        } else {
            // The menu is destroyed at the end of this block, so the box checked below has to
            // outlive it.
            QMenu menu(&w);
            menu.addAction(QStringLiteral("Закрыть"));
            menu.popup(w.mapToGlobal(QPoint(20, 20)));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            QTest::keyClick(&menu, Qt::Key_F1);
        }
        QCOMPARE(FOpened.size(), filePresent ? 1 : 0);
        const QList<THelpBox *> boxes = HelpBoxes();
        // Exactly one of the two answers each request. The size check also guards boxes[0] below,
        // as a failed one returns.
        QCOMPARE(boxes.size(), filePresent ? 0 : 1);
        if (filePresent)
            return;
        QVERIFY(boxes[0]->isVisible());
        QVERIFY(!boxes[0]->isModal());
        // The four things a new player asks about, and where the About box is.
        const QString text = boxes[0]->PlainText();
        for (const char *needle : {"пяти или более", "без краёв", "Карта", "полосы прокрутки", "4848",
                                   "роутер", "«Лёгкий»", "«Средний»", "«Сильный»", "«О программе»"})
            QVERIFY2(text.contains(QString::fromUtf8(needle)), needle);
        // Asked again, the same box comes up rather than a second one.
        w.findChild<QAction *>(QStringLiteral("a_HelpContents"))->trigger();
        // Only visible boxes are counted, so a second one would give 2 here.
        QCOMPARE(HelpBoxes().size(), 1);
        // The pointer is used again after Escape, so closing the box must not delete it at once.
        QTest::keyClick(boxes[0], Qt::Key_Escape);
        QVERIFY(!boxes[0]->isVisible());
    }

    // The line edit stands alone, with no main window whose help action could catch the key.
    void f1OnAControlDoesNothing()
    {
        QLineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTest::keyClick(&edit, Qt::Key_F1);
        QVERIFY(FOpened.isEmpty());
    }

private:
    // Visible boxes only: a closed one may still exist as a widget and must not count as open.
    static QList<THelpBox *> HelpBoxes()
    {
        QList<THelpBox *> boxes;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<THelpBox *>(widget); box && box->isVisible())
                boxes << box;
        return boxes;
    }

    QTemporaryDir FFolder;
    // URLs in the order the opener got them.
    QList<QUrl> FOpened;
};

QTEST_MAIN(THelpTest)
#include "Help_test.moc"
