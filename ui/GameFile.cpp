// The game as a file: Ctrl+S and the board's menu save the game now played as its record.
#include "DrawGrid.h"
#include "Game.h"
#include "GameRecord.h"
#include "Main.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>

namespace
{
// "Партия 2026-12-16 21-34.tvg" in the folder of the last save, the home folder at first: a name any file
// system takes.
QString SuggestedName(const TGameRecord &record)
{
    return QStringLiteral("Партия %1.tvg").arg(QString::fromLatin1(record.Date).replace(QLatin1Char(':'), QLatin1Char('-')));
}
} // namespace

void TfrmMain::SaveGameClick()
{
    if (!FGame->HasMarks())
        return;
    // Taken before the dialog: a move that arrives while the player chooses the file is not in it.
    const TGameRecord record = FGame->Record();
    const QString folder = FRecordFolder.isEmpty() ? QDir::homePath() : FRecordFolder;
    const QString path = AskSavePath(QDir(folder).filePath(SuggestedName(record)));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(TGameRecordFile::Write(record)) < 0 || !file.commit()) {
        ShowErrorBox(ApplicationTitle(),
                     QStringLiteral("Партия не сохранена в «%1»: %2.").arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    FRecordFolder = QFileInfo(path).absolutePath();
}

void TfrmMain::dgSpaceContextMenu(const QPoint &position)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *save = menu->addAction(QStringLiteral("Сохранить партию…"), this, [this] { Guarded([this] { SaveGameClick(); }); });
    save->setShortcut(QKeySequence::Save);
    save->setEnabled(FGame->HasMarks());
    menu->popup(dgSpace->mapToGlobal(position));
}
