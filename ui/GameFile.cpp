// The game as a file: Ctrl+S and the board's menu save the game now played as its record; Ctrl+O opens a
// saved game and shows it move by move.
#include "DrawGrid.h"
#include "Game.h"
#include "GameRecord.h"
#include "GameReplay.h"
#include "Main.h"
#include "PositionExport.h"
#include "WindowText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QToolButton>

#include <algorithm>

namespace
{
// A record file is a few kilobytes; a larger one is not a record.
constexpr qint64 MaxRecordBytes = 16 * 1024 * 1024;

// The recent games folder keeps this many, the newest.
constexpr int RecentGamesKept = 50;

// "Партия 2026-12-16 21-34.tvg", offered in the folder of the last save, the home folder at first: a name
// any file system takes.
QString SuggestedName(const TGameRecord &record, const QString &extension = QStringLiteral("tvg"))
{
    return QStringLiteral("Партия %1.%2")
        .arg(QString::fromLatin1(record.Date).replace(QLatin1Char(':'), QLatin1Char('-')), extension);
}

// Writes the file whole or not at all (a failed write leaves an older file as it was); the reason of a
// failure, or an empty text.
QString WriteWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit())
        return file.errorString();
    return QString();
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
    if (const QString failure = WriteWhole(path, TGameRecordFile::Write(record)); !failure.isEmpty()) {
        ShowErrorBox(
            ApplicationTitle(),
            QStringLiteral("Партия не сохранена в «%1»: %2.").arg(QDir::toNativeSeparators(path), failure));
        return;
    }
    FRecordFolder = QFileInfo(path).absolutePath();
}

void TfrmMain::ExportGameClick()
{
    const TGameRecord record = FReplay ? FReplay->Record() : FGame->Record();
    if (record.Moves.empty())
        return;
    const std::optional<QByteArray> text = TPositionExport::Write(record);
    if (!text) {
        ShowErrorBox(ApplicationTitle(),
                     QStringLiteral("Партия не помещается в поле %1 × %1 клеток: движки её не откроют.")
                         .arg(TPositionExport::MaxSide));
        return;
    }
    const QString folder = FRecordFolder.isEmpty() ? QDir::homePath() : FRecordFolder;
    const QString path = AskExportPath(QDir(folder).filePath(SuggestedName(record, QStringLiteral("psq"))));
    if (path.isEmpty())
        return;
    if (const QString failure = WriteWhole(path, *text); !failure.isEmpty()) {
        ShowErrorBox(ApplicationTitle(), QStringLiteral("Партия не экспортирована в «%1»: %2.")
                                             .arg(QDir::toNativeSeparators(path), failure));
        return;
    }
    FRecordFolder = QFileInfo(path).absolutePath();
}

void TfrmMain::dgSpaceContextMenu(const QPoint &position)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *save = menu->addAction(QStringLiteral("Сохранить партию…"), this,
                                    [this] { Guarded([this] { SaveGameClick(); }); });
    save->setShortcut(QKeySequence::Save);
    save->setEnabled(FGame->HasMarks());
    QAction *exported = menu->addAction(QStringLiteral("Экспорт для движков…"), this,
                                        [this] { Guarded([this] { ExportGameClick(); }); });
    exported->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    exported->setEnabled(FReplay ? FReplay->Count() > 0 : FGame->HasMarks());
    QAction *open = menu->addAction(QStringLiteral("Открыть партию…"), this,
                                    [this] { Guarded([this] { OpenGameClick(); }); });
    open->setShortcut(QKeySequence::Open);
    menu->popup(dgSpace->mapToGlobal(position));
}

void TfrmMain::OpenGameClick()
{
    if (!ConfirmLeave())
        return;
    QString folder = FRecordFolder;
    if (folder.isEmpty())
        folder = QDir(RecentGamesFolder()).exists() ? RecentGamesFolder() : QDir::homePath();
    const QString path = AskOpenPath(folder);
    if (path.isEmpty())
        return;
    const QString where = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxRecordBytes) {
        ShowErrorBox(
            ApplicationTitle(),
            QStringLiteral("Партия из «%1» не открыта: %2.")
                .arg(where, file.isOpen() ? QStringLiteral("это не запись партии") : file.errorString()));
        return;
    }
    TGameRecordError error;
    std::optional<TGameRecord> record = TGameRecordFile::Read(file.readAll(), error);
    if (!record) {
        ShowErrorBox(ApplicationTitle(), QStringLiteral("Партия из «%1» не открыта: строка %2: %3.")
                                             .arg(where)
                                             .arg(error.Line)
                                             .arg(error.What));
        return;
    }
    FRecordFolder = QFileInfo(path).absolutePath();
    if (!FGame->Started()) {
        // A creator still waiting stops listening, a joiner stops connecting.
        ResetGame();
        StartReplay(std::move(*record));
        return;
    }
    // The peer hears that the game ends, as after "Новая игра".
    LeaveGame([this, shown = std::move(*record)]() mutable {
        if (!Terminating()) {
            ResetGame();
            StartReplay(std::move(shown));
        }
    });
}

void TfrmMain::StartReplay(TGameRecord record)
{
    if (FReplay)
        LeaveReplay();
    FNamesBeforeReplay[0] = lRedName->text();
    FNamesBeforeReplay[1] = lBlueName->text();
    lRedName->setText(OneLineOfPeerText(record.RedName));
    lBlueName->setText(OneLineOfPeerText(record.BlueName));
    FReplay = std::make_unique<TGameReplay>(std::move(record));
    for (const TGrowFlags flags : FReplay->Growth())
        SpaceChanged(flags);
    SpaceChanged(0);
    SetWaiting(false);
    pBegin->hide();
    SetGameEnabled(true);
    eChat->hide();
    pReplay->show();
    ShowReplayMoves(FReplay->Count());
    if (const TSpaceTurn *last = FReplay->Count() > 0 ? &FReplay->Record().Moves.back() : nullptr)
        CenterOn(last->X, last->Y);
    dgSpace->setFocus();
}

void TfrmMain::ShowReplayMoves(std::size_t moves)
{
    FReplay->Show(moves);
    const std::size_t shown = FReplay->Shown();
    lRedScore->setText(QString::number(FReplay->Score(cvRed)));
    lBlueScore->setText(QString::number(FReplay->Score(cvBlue)));
    lTurn->setText(QStringLiteral("Ход %1 из %2").arg(shown).arg(FReplay->Count()));
    bReplayFirst->setEnabled(shown > 0);
    bReplayBack->setEnabled(shown > 0);
    bReplayForward->setEnabled(shown < FReplay->Count());
    bReplayLast->setEnabled(shown < FReplay->Count());
    dgSpace->update();
    dgMap->update();
}

void TfrmMain::ReplayStep(int step)
{
    if (!FReplay)
        return;
    const auto target =
        std::clamp<std::int64_t>(std::int64_t(FReplay->Shown()) + step, 0, std::int64_t(FReplay->Count()));
    ShowReplayMoves(std::size_t(target));
}

void TfrmMain::LeaveReplay()
{
    FReplay.reset();
    pReplay->hide();
    eChat->show();
    lRedName->setText(FNamesBeforeReplay[0]);
    lBlueName->setText(FNamesBeforeReplay[1]);
    ScoreChanged(FGame->Score());
    MyTurnChanged(FGame->MyTurn());
    ResetGame();
}

const TSpace &TfrmMain::ShownSpace() const
{
    return FReplay ? FReplay->GetSpace() : FGame->GetSpace();
}

QString TfrmMain::RecentGamesFolder() const
{
    const QString settings = AppIniFileStorage.FilePath();
    return settings.isEmpty() ? QString() : QFileInfo(settings).dir().filePath(QStringLiteral("games"));
}

// Quietly: the copy is a convenience, and the window may be closing. A game against the computer is not
// kept here; the player saves it with Ctrl+S.
void TfrmMain::KeepFinishedGame()
{
    if (!FGame || !FGame->HasMarks() || FGame->Role() == TGame::TRole::roComputer ||
        RecentGamesFolder().isEmpty())
        return;
    QDir folder(RecentGamesFolder());
    if (!folder.mkpath(QStringLiteral(".")))
        return;
    const TGameRecord record = FGame->Record();
    // Named by when it ended, to the millisecond: the date of the record is only the minute it began.
    const QString name =
        QStringLiteral("Партия %1.tvg")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss.zzz")));
    QString path = folder.filePath(name);
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = folder.filePath(
            QString(name).replace(QStringLiteral(".tvg"), QStringLiteral(" (%1).tvg").arg(copy)));
    if (!WriteWhole(path, TGameRecordFile::Write(record)).isEmpty())
        return;
    // The names begin with the date, so they sort oldest first.
    QStringList kept = folder.entryList({QStringLiteral("*.tvg")}, QDir::Files, QDir::Name);
    while (kept.size() > RecentGamesKept)
        folder.remove(kept.takeFirst());
}

QString TfrmMain::KeptComputerGamePath() const
{
    const QString settings = AppIniFileStorage.FilePath();
    return settings.isEmpty() ? QString()
                              : QFileInfo(settings).dir().filePath(QStringLiteral("computer.tvg"));
}

// Quietly, as the recent games: the window is closing.
void TfrmMain::KeepComputerGame()
{
    if (!FGame || !FGame->HasMarks() || FGame->Role() != TGame::TRole::roComputer ||
        KeptComputerGamePath().isEmpty())
        return;
    WriteWhole(KeptComputerGamePath(), TGameRecordFile::Write(FGame->Record()));
}

// A kept file that cannot be read is not offered, and stays for the player to look at.
void TfrmMain::LoadKeptComputerGame()
{
    const QString path = KeptComputerGamePath();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > MaxRecordBytes)
        return;
    TGameRecordError error;
    std::optional<TGameRecord> record = TGameRecordFile::Read(file.readAll(), error);
    if (!record || !record->ComputerLevel)
        return;
    FKeptComputerGame = std::move(record);
    bResumeComputer->show();
}

void TfrmMain::DropKeptComputerGame(bool removeFile)
{
    FKeptComputerGame.reset();
    bResumeComputer->hide();
    if (removeFile && !KeptComputerGamePath().isEmpty())
        QFile::remove(KeptComputerGamePath());
}
