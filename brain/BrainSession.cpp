#include "BrainSession.h"

#include "DecimalInteger.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

namespace
{
constexpr std::int64_t MinSize = 5;
constexpr std::int64_t MaxSize = 100;
constexpr std::int32_t OwnColour = TPosition::Red;
constexpr std::int32_t TheirColour = TPosition::Blue;

std::string_view TrimView(std::string_view text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::string Trim(const std::string &text)
{
    return std::string(TrimView(text));
}

// The first word of a trimmed line.
std::string_view CommandOf(std::string_view line)
{
    return line.substr(0, line.find_first_of(" \t"));
}

// A bit of the manager's text for an answer: short, and only printable ASCII, whatever the line held.
std::string Quote(std::string_view text)
{
    constexpr std::size_t Shown = 32;
    std::string quoted;
    for (const char c : text.substr(0, Shown))
        quoted.push_back(c >= 0x20 && c < 0x7f ? c : '?');
    if (text.size() > Shown)
        quoted += "...";
    return quoted;
}

std::string Upper(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A whole decimal number in 32 bits; anything else is no number.
bool ParseNumber(const std::string &raw, std::int64_t &value)
{
    const std::optional<std::int32_t> parsed = ParseDecimalInt32(TrimView(raw));
    if (parsed)
        value = *parsed;
    return parsed.has_value();
}

// An INFO amount of time or memory: past 32 bits it only means "plenty", so it is kept at the largest.
bool ParseAmount(const std::string &raw, std::int64_t &value)
{
    if (ParseNumber(raw, value))
        return true;
    std::string_view text = TrimView(raw);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    value = std::numeric_limits<std::int32_t>::max();
    return true;
}

std::vector<std::string> SplitCommas(const std::string &text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}
} // namespace

TBrainSession::TBrainSession(TOutput output) : FOutput(std::move(output)), FEngine(lvStrong, 1)
{
}

bool TBrainSession::ParseCell(const std::string &text, std::int64_t &x, std::int64_t &y,
                              std::int64_t *field) const
{
    const std::vector<std::string> parts = SplitCommas(text);
    if (parts.size() != (field ? 3u : 2u))
        return false;
    if (!ParseNumber(parts[0], x) || !ParseNumber(parts[1], y))
        return false;
    if (field && !ParseNumber(parts[2], *field))
        return false;
    return true;
}

bool TBrainSession::IsEnd(std::string_view line)
{
    return Upper(std::string(CommandOf(TrimView(line)))) == "END";
}

void TBrainSession::HandleTooLong(const std::string &start)
{
    if (!FFinished)
        Error("line longer than " + std::to_string(MaxLine) + " bytes: " + Quote(start));
}

void TBrainSession::HandleLine(std::string line)
{
    if (FFinished)
        return;
    line = Trim(line);
    if (line.empty())
        return;
    // END ends the conversation even in the middle of a BOARD list.
    if (IsEnd(line)) {
        FFinished = true;
        return;
    }
    if (FInBoard) {
        BoardLine(line);
        return;
    }
    const std::string command = Upper(std::string(CommandOf(line)));
    const std::string arguments = Trim(line.substr(std::min(command.size() + 1, line.size())));

    if (command == "START") {
        std::int64_t size = 0;
        if (!ParseNumber(arguments, size))
            return Error("START needs a board size");
        return Start(size, size);
    }
    if (command == "RECTSTART") {
        std::int64_t width = 0, height = 0;
        if (!ParseCell(arguments, width, height))
            return Error("RECTSTART needs width,height");
        return Start(width, height);
    }
    if (command == "ABOUT") {
        FOutput(R"(name="Tavolk", version="1.0", author="Tavolk team", country="Russia")");
        return;
    }
    if (command == "INFO")
        return Info(arguments);
    if (command != "RESTART" && command != "BEGIN" && command != "TURN" && command != "BOARD" &&
        command != "TAKEBACK")
        return FOutput("UNKNOWN command " + Quote(command));
    if (!FStarted)
        return Error("no board yet: START comes first");
    if (command == "RESTART")
        return Start(FPosition.Width(), FPosition.Height());
    if (command == "BEGIN") {
        if (FPosition.MarkCount() != 0)
            return Error("BEGIN on a board with marks");
        return Think();
    }
    if (command == "TURN")
        return Turn(arguments);
    if (command == "BOARD") {
        const std::int32_t width = FPosition.Width(), height = FPosition.Height();
        FPosition = TPosition{};
        FPosition.SetBounds(width, height);
        FInBoard = true;
        return;
    }
    // TAKEBACK x,y
    std::int64_t x = 0, y = 0;
    if (!ParseCell(arguments, x, y) || !FPosition.OnBoard(x, y) ||
        FPosition.GetCell(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)) == TPosition::Empty)
        return Error("TAKEBACK needs an occupied cell x,y");
    FPosition.SetCell(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), TPosition::Empty);
    FOutput("OK");
}

void TBrainSession::Start(std::int64_t width, std::int64_t height)
{
    if (width < MinSize || height < MinSize || width > MaxSize || height > MaxSize) {
        FStarted = false;
        return Error("unsupported board size");
    }
    FPosition = TPosition{};
    FPosition.SetBounds(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    FEngine.NewGame();
    FStarted = true;
    FInBoard = false;
    FOutput("OK");
}

void TBrainSession::Turn(const std::string &arguments)
{
    std::int64_t x = 0, y = 0;
    if (!ParseCell(arguments, x, y))
        return Error("TURN needs x,y");
    if (!FPosition.OnBoard(x, y))
        return Error("TURN outside the board");
    if (FPosition.GetCell(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)) != TPosition::Empty)
        return Error("TURN on an occupied cell");
    // The marks are set, not played: in the Gomocup game a five ends the game, nothing gets scored.
    FPosition.SetCell(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), TheirColour);
    FPosition.SetLastMove(TMove{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    Think();
}

void TBrainSession::BoardLine(const std::string &line)
{
    if (Upper(line) == "DONE") {
        FInBoard = false;
        return Think();
    }
    std::int64_t x = 0, y = 0, field = 0;
    if (!ParseCell(line, x, y, &field) || !FPosition.OnBoard(x, y) || field < 1 || field > 3)
        return Error("BOARD line needs x,y,field on the board with field 1, 2 or 3");
    const auto cx = static_cast<std::int32_t>(x), cy = static_cast<std::int32_t>(y);
    if (FPosition.GetCell(cx, cy) != TPosition::Empty)
        return Error("BOARD names a cell twice");
    // Field 3 is a mark of a line already won in a continuous game: a wall, as a scored mark is here.
    FPosition.SetCell(cx, cy, field == 1 ? OwnColour : field == 2 ? TheirColour : TPosition::BlueScored);
    if (field == 2)
        FPosition.SetLastMove(TMove{cx, cy});
}

void TBrainSession::Info(const std::string &arguments)
{
    const std::size_t space = arguments.find_first_of(" \t");
    const std::string key = Upper(arguments.substr(0, space));
    std::int64_t value = 0;
    if (space == std::string::npos || !ParseAmount(arguments.substr(space + 1), value))
        return; // unknown or malformed INFO is ignored, as the protocol asks
    if (key == "TIMEOUT_TURN")
        FTimeoutTurn = std::max<std::int64_t>(value, 0);
    else if (key == "TIMEOUT_MATCH")
        FTimeoutMatch = std::max<std::int64_t>(value, 0);
    else if (key == "TIME_LEFT")
        FTimeLeft = std::max<std::int64_t>(value, 0);
    else if (key == "MAX_MEMORY") {
        FMaxMemory = std::max<std::int64_t>(value, 0);
        CheckMemory();
    } else if (key == "RULE")
        SetRule(value);
}

// The rule is a set of bits: 1 exactly five, 2 a continuous game (a won line is a wall, as BOARD's field 3
// says), 4 renju, and higher ones rules this engine does not know.
void TBrainSession::SetRule(std::int64_t value)
{
    if ((value & ~std::int64_t{3}) != 0)
        return Error("only freestyle and exactly five are played, not renju or other rules");
    const TRule rule = (value & 1) != 0 ? rlExactFive : rlFiveOrMore;
    if (rule == FRule)
        return;
    FRule = rule;
    // What the table learnt was worked out under the other rule.
    FEngine.NewGame();
    CheckMemory();
}

// The manager's limit counts the whole program; below its floor the engine still plays, with its smallest
// table, but the limit is not kept, and the manager hears it.
void TBrainSession::CheckMemory()
{
    const std::int64_t floor = FRule == rlExactFive ? MinMemoryExactFive : MinMemory;
    if (FMaxMemory > 0 && FMaxMemory < floor)
        FOutput("MESSAGE max_memory " + std::to_string(FMaxMemory) + " is below the " +
                std::to_string(floor) + " bytes this engine needs; it plays on with its smallest table");
}

std::int32_t TBrainSession::TurnBudgetMs() const
{
    // A fifth of the turn's time stays unused for start-up, output and the manager's own overhead.
    std::int64_t budget = FTimeoutTurn > 0 ? FTimeoutTurn * 4 / 5 - 30 : 50;
    if (FTimeLeft >= 0)
        budget = std::min(budget, FTimeLeft / 15);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(budget, 1, std::max(FTurnCapMs, 1)));
}

void TBrainSession::Think()
{
    FPosition.SetSideToMove(OwnColour);
    FPosition.SetRule(FRule);
    TSearchLimits limits;
    limits.TimeMs = TurnBudgetMs();
    if (FMaxMemory > 0)
        limits.MemoryMb =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(FMaxMemory / (1 << 20) / 2, 1, 256));
    const TMove move = FEngine.ChooseMove(FPosition, limits, FStop);
    if (FPosition.GetCell(move.x, move.y) != TPosition::Empty)
        return Error("no empty cell left");
    FPosition.SetCell(move.x, move.y, OwnColour);
    FOutput(std::to_string(move.x) + "," + std::to_string(move.y));
}
