// Pictures of the window for the README: the start panel, and a game in progress.
// Usage: QT_QPA_PLATFORM=offscreen tavolk_screenshots <folder>
#include "FindControl.h"
#include "Game.h"
#include "Main.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstdio>

namespace
{
bool Save(TfrmMain &window, const QString &path)
{
    QApplication::processEvents();
    if (window.grab().save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(ApplicationTitle());
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));

    TfrmMain window;
    window.show();
    Find<QLineEdit>(window, "ePlayerName")->setText(QStringLiteral("Алиса"));
    if (!Save(window, folder.filePath(QStringLiteral("screenshot-start.png"))))
        return 1;

    Find<QLabel>(window, "lRedName")->setText(QStringLiteral("Алиса"));
    Find<QLabel>(window, "lBlueName")->setText(QStringLiteral("Борис"));
    window.Game().StartGame();
    // Red scores a diagonal of five; blue answers around it.
    const int moves[][3] = {{0, 0, 4},   {1, 0, 8},  {1, 1, 4}, {2, 0, 8},   {2, 2, 4},  {3, 0, 8},
                            {3, 3, 4},   {4, 0, 8},  {4, 4, 4}, {-1, 2, 8},  {-2, 3, 4}, {0, 3, 8},
                            {-3, -2, 4}, {5, -1, 8}, {6, 6, 4}, {-1, -1, 8}, {2, 5, 4},  {-4, 4, 8}};
    for (const auto &m : moves)
        window.Game().DoTurn(m[0], m[1], m[2]);
    // The five's line reaches the chat log first, as it did in the game.
    QApplication::processEvents();
    Find<QPlainTextEdit>(window, "mChat")->appendPlainText(QStringLiteral("Алиса> Привет!"));
    Find<QPlainTextEdit>(window, "mChat")
        ->appendPlainText(QStringLiteral("Борис> Привет, играем до трёх линий?"));
    Find<QPlainTextEdit>(window, "mChat")->appendPlainText(QStringLiteral("Алиса> Давай."));
    window.Game().SetMyTurn(true);
    return Save(window, folder.filePath(QStringLiteral("screenshot-game.png"))) ? 0 : 1;
}
