#include "GameRecord.h"

#include "CellValue.h"
#include "DecimalInteger.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace
{
constexpr char Signature[] = "tavolk-game";
constexpr char Version[] = "1";

QByteArray ColorWord(std::int32_t color)
{
    return color == cvBlue ? "blue" : "red";
}

std::optional<std::int32_t> ColorOf(const QByteArray &word)
{
    if (word == "red")
        return cvRed;
    if (word == "blue")
        return cvBlue;
    return std::nullopt;
}

// The level box's order.
constexpr const char *LevelWords[] = {"easy", "medium", "strong"};

std::optional<TLevel> LevelOf(const QByteArray &word)
{
    for (int level = lvEasy; level <= lvStrong; ++level)
        if (word == LevelWords[level])
            return static_cast<TLevel>(level);
    return std::nullopt;
}

std::optional<std::int32_t> Int32(const QByteArray &word)
{
    return ParseDecimalInt32(std::string_view(word.constData(), std::size_t(word.size())));
}

std::optional<std::int64_t> Count(const QByteArray &word)
{
    bool ok = false;
    const qlonglong value = word.toLongLong(&ok);
    return ok && value >= 0 && !word.startsWith('+') ? std::optional<std::int64_t>(value) : std::nullopt;
}

bool SameCells(std::vector<TSpaceTurn::TCell> a, std::vector<TSpaceTurn::TCell> b)
{
    const auto before = [](const TSpaceTurn::TCell &p, const TSpaceTurn::TCell &q) {
        return p.X != q.X ? p.X < q.X : p.Y < q.Y;
    };
    std::sort(a.begin(), a.end(), before);
    std::sort(b.begin(), b.end(), before);
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const TSpaceTurn::TCell &p, const TSpaceTurn::TCell &q) { return p.X == q.X && p.Y == q.Y; });
}

QString CellsText(const std::vector<TSpaceTurn::TCell> &cells)
{
    QStringList parts;
    for (const TSpaceTurn::TCell &cell : cells)
        parts << QStringLiteral("%1 %2").arg(cell.X).arg(cell.Y);
    return parts.join(QLatin1Char(' '));
}

// The text's lines that carry something, each with its number, split into words at blanks; the header's
// names and date keep their inner blanks, so a line is also kept whole.
struct TLine {
    int Number = 0;
    QByteArray Text;
    QList<QByteArray> Words;
};

QList<TLine> MeaningfulLines(const QByteArray &text)
{
    QList<TLine> lines;
    int number = 0;
    for (const QByteArray &raw : text.split('\n')) {
        ++number;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        lines.append({number, line, line.simplified().split(' ')});
    }
    return lines;
}

// What follows the line's first word, inner blanks kept.
QByteArray Rest(const TLine &line)
{
    qsizetype end = 0;
    while (end < line.Text.size() && !std::isspace(static_cast<unsigned char>(line.Text[end])))
        ++end;
    return line.Text.mid(end).trimmed();
}

class TReader
{
public:
    TReader(const QByteArray &text, TGameRecordError &error) : FLines(MeaningfulLines(text)), FError(error) {}

    std::optional<TGameRecord> Read()
    {
        TGameRecord record;
        if (!Header(record))
            return std::nullopt;
        TSpace space;
        while (FNext < FLines.size()) {
            const TLine &line = FLines[FNext++];
            const bool read =
                line.Words.first() == "move" ? Move(line, space, record)
                : line.Words.first() == "scored"
                    ? Fail(line.Number, QStringLiteral("«scored» без хода, сделавшего пять в ряд"))
                    : Fail(line.Number, QStringLiteral("ожидалось «move red|blue X Y»"));
            if (!read)
                return std::nullopt;
        }
        return record;
    }

private:
    bool Fail(int line, const QString &what)
    {
        FError = {line, what};
        return false;
    }

    // The next line when its first word is `word`, else an error that names what was expected.
    const TLine *Expect(const char *word, const QString &expected)
    {
        if (FNext >= FLines.size()) {
            const int last = FLines.isEmpty() ? 1 : FLines.last().Number;
            FError = {last, QStringLiteral("файл кончился, ожидалось «%1»").arg(expected)};
            return nullptr;
        }
        const TLine &line = FLines[FNext];
        if (line.Words.first() != word) {
            FError = {line.Number, QStringLiteral("ожидалось «%1»").arg(expected)};
            return nullptr;
        }
        ++FNext;
        return &line;
    }

    bool Header(TGameRecord &record)
    {
        const TLine *line = Expect(Signature, QStringLiteral("tavolk-game 1"));
        if (!line)
            return false;
        if (line->Words.size() != 2 || line->Words[1] != Version)
            return Fail(line->Number,
                        QStringLiteral("запись версии %1 не читается, ожидалось «tavolk-game 1»")
                            .arg(QString::fromLatin1(line->Words.value(1).left(16))));
        if (!(line = Expect("date", QStringLiteral("date ГГГГ-ММ-ДД ЧЧ:ММ"))))
            return false;
        static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$"));
        record.Date = Rest(*line);
        if (!date.match(QString::fromLatin1(record.Date)).hasMatch())
            return Fail(line->Number, QStringLiteral("ожидалось «date ГГГГ-ММ-ДД ЧЧ:ММ»"));
        if (!(line = Expect("red", QStringLiteral("red имя красного"))))
            return false;
        record.RedName = Rest(*line);
        if (!(line = Expect("blue", QStringLiteral("blue имя синего"))))
            return false;
        record.BlueName = Rest(*line);
        if (!(line = Expect("score", QStringLiteral("score красный синий"))))
            return false;
        const std::optional<std::int64_t> red = Count(line->Words.value(1));
        const std::optional<std::int64_t> blue = Count(line->Words.value(2));
        if (line->Words.size() != 3 || !red || !blue)
            return Fail(line->Number,
                        QStringLiteral("ожидалось «score красный синий»: два неотрицательных числа"));
        record.RedScore = *red;
        record.BlueScore = *blue;
        if (FNext < FLines.size() && FLines[FNext].Words.first() == "computer") {
            line = &FLines[FNext++];
            record.ComputerLevel = LevelOf(line->Words.value(1));
            if (line->Words.size() != 2 || !record.ComputerLevel)
                return Fail(line->Number, QStringLiteral("ожидалось «computer easy|medium|strong»"));
        }
        return true;
    }

    bool Move(const TLine &line, TSpace &space, TGameRecord &record)
    {
        const std::optional<std::int32_t> color = ColorOf(line.Words.value(1));
        const std::optional<std::int32_t> x = Int32(line.Words.value(2));
        const std::optional<std::int32_t> y = Int32(line.Words.value(3));
        if (line.Words.size() != 4 || !color || !x || !y)
            return Fail(line.Number, QStringLiteral("ожидалось «move red|blue X Y»"));
        if (!record.Moves.empty() && record.Moves.back().Color == *color)
            return Fail(line.Number,
                        QStringLiteral("второй ход %1 подряд")
                            .arg(*color == cvRed ? QStringLiteral("красного") : QStringLiteral("синего")));
        // The board itself writes over a mark; the game refuses such a move, and so does a record.
        if (space.GetCell(*x, *y) != cvEmpty)
            return Fail(line.Number, QStringLiteral("клетка %1 %2 занята или вне поля").arg(*x).arg(*y));
        space.MakeTurn(*x, *y, *color);
        const TSpaceTurn &turn = space.Turns().back();
        const TLine *scored =
            FNext < FLines.size() && FLines[FNext].Words.first() == "scored" ? &FLines[FNext] : nullptr;
        if (scored)
            ++FNext;
        if (turn.Scored.empty() && scored)
            return Fail(scored->Number, QStringLiteral("ход %1 %2 не делает пять в ряд").arg(*x).arg(*y));
        if (!turn.Scored.empty() && !scored)
            return Fail(line.Number,
                        QStringLiteral("ход %1 %2 делает пять в ряд, ожидалась строка «scored %3»")
                            .arg(*x)
                            .arg(*y)
                            .arg(CellsText(turn.Scored)));
        if (scored && !Scored(*scored, turn))
            return false;
        record.Moves.push_back(turn);
        return true;
    }

    bool Scored(const TLine &line, const TSpaceTurn &turn)
    {
        std::vector<TSpaceTurn::TCell> cells;
        for (qsizetype i = 1; i + 1 < line.Words.size(); i += 2) {
            const std::optional<std::int32_t> x = Int32(line.Words[i]);
            const std::optional<std::int32_t> y = Int32(line.Words[i + 1]);
            if (!x || !y)
                break;
            cells.push_back({*x, *y});
        }
        if (line.Words.size() % 2 == 0 || cells.size() * 2 + 1 != std::size_t(line.Words.size()))
            return Fail(line.Number, QStringLiteral("ожидалось «scored X Y X Y …»"));
        if (!SameCells(cells, turn.Scored))
            return Fail(line.Number, QStringLiteral("ход %1 %2 забирает клетки %3")
                                         .arg(turn.X)
                                         .arg(turn.Y)
                                         .arg(CellsText(turn.Scored)));
        return true;
    }

    QList<TLine> FLines;
    qsizetype FNext = 0;
    TGameRecordError &FError;
};
} // namespace

std::int64_t TGameRecord::ScoreAfter(std::int32_t color, std::size_t moves) const
{
    std::int64_t score = color == cvBlue ? BlueScore : RedScore;
    for (std::size_t i = 0; i < std::min(moves, Moves.size()); ++i)
        score += Moves[i].Color == color && !Moves[i].Scored.empty();
    return score;
}

QByteArray TGameRecordFile::Write(const TGameRecord &record)
{
    QByteArray text = "# Tavolk game record (Windows-1251)\n";
    text += QByteArray(Signature) + ' ' + Version + '\n';
    text += "date " + record.Date + '\n';
    text += "red " + record.RedName.trimmed() + '\n';
    text += "blue " + record.BlueName.trimmed() + '\n';
    text += "score " + QByteArray::number(qlonglong(record.RedScore)) + ' ' +
            QByteArray::number(qlonglong(record.BlueScore)) + '\n';
    if (record.ComputerLevel)
        text += QByteArray("computer ") + LevelWords[*record.ComputerLevel] + '\n';
    for (const TSpaceTurn &move : record.Moves) {
        text += "move " + ColorWord(move.Color) + ' ' + QByteArray::number(move.X) + ' ' +
                QByteArray::number(move.Y) + '\n';
        if (move.Scored.empty())
            continue;
        text += "scored";
        for (const TSpaceTurn::TCell &cell : move.Scored)
            text += ' ' + QByteArray::number(cell.X) + ' ' + QByteArray::number(cell.Y);
        text += '\n';
    }
    return text;
}

std::optional<TGameRecord> TGameRecordFile::Read(const QByteArray &text, TGameRecordError &error)
{
    return TReader(text, error).Read();
}
