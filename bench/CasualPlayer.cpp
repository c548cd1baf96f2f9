#include "CasualPlayer.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>
#include <vector>

namespace
{
constexpr int Directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

// One line through a cell as the player sees it: eight cells each way from the cell in the middle.
enum TSeen : std::uint8_t { seEmpty, seOwn, seBlocked };
constexpr int Reach = 8;
using TLine = std::array<TSeen, 2 * Reach + 1>;

// What one line becomes when the player puts a mark in its middle.
struct TLineShape {
    int FivePoints = 0; // cells that would then make five: 1 a four, 2 or more an open four
    bool Three = false; // one more mark makes an open four that needs the new mark
    int Longest = 0;    // most own marks in a free stretch of five through the middle
    bool Five = false;
};

bool FiveAt(const TLine &line, int at)
{
    if (line[static_cast<std::size_t>(at)] != seEmpty)
        return false;
    int run = 1;
    for (int i = at - 1; i >= 0 && line[static_cast<std::size_t>(i)] == seOwn; --i)
        ++run;
    for (int i = at + 1; i < static_cast<int>(line.size()) && line[static_cast<std::size_t>(i)] == seOwn; ++i)
        ++run;
    return run >= 5;
}

int FivePoints(const TLine &line)
{
    int count = 0;
    for (int i = 0; i < static_cast<int>(line.size()); ++i)
        count += FiveAt(line, i);
    return count;
}

// A three is a mark after which some empty cell gives two cells to five; the same cell without the mark
// must not, or the three was there before.
bool MakesThree(TLine line)
{
    for (int at = Reach - 4; at <= Reach + 4; ++at) {
        if (at == Reach || line[static_cast<std::size_t>(at)] != seEmpty)
            continue;
        line[static_cast<std::size_t>(at)] = seOwn;
        line[Reach] = seOwn;
        const bool withMark = FivePoints(line) >= 2;
        line[Reach] = seEmpty;
        const bool without = FivePoints(line) >= 2;
        line[static_cast<std::size_t>(at)] = seEmpty;
        if (withMark && !without)
            return true;
    }
    return false;
}

TLineShape Shape(TLine line)
{
    TLineShape shape;
    shape.Five = FiveAt(line, Reach);
    shape.Three = MakesThree(line);
    line[Reach] = seOwn;
    for (int at = Reach - 4; at <= Reach + 4; ++at)
        shape.FivePoints += FiveAt(line, at);
    for (int start = Reach - 4; start <= Reach; ++start) {
        int own = 0;
        bool free = true;
        for (int i = start; i < start + 5; ++i) {
            own += line[static_cast<std::size_t>(i)] == seOwn;
            free = free && line[static_cast<std::size_t>(i)] != seBlocked;
        }
        if (free)
            shape.Longest = std::max(shape.Longest, own);
    }
    return shape;
}

class TView
{
public:
    explicit TView(const TPosition &position) : FPosition(position) {}

    TLine Line(const TMove &cell, int direction, std::int32_t colour) const
    {
        TLine line{};
        for (int k = -Reach; k <= Reach; ++k) {
            const std::int64_t x = cell.x + std::int64_t{k} * Directions[direction][0];
            const std::int64_t y = cell.y + std::int64_t{k} * Directions[direction][1];
            TSeen seen = seBlocked;
            if (FPosition.OnBoard(x, y)) {
                const std::int32_t value =
                    FPosition.GetCell(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
                seen = value == TPosition::Empty ? seEmpty : value == colour ? seOwn : seBlocked;
            }
            line[static_cast<std::size_t>(k + Reach)] = seen;
        }
        return line;
    }

    std::array<TLineShape, 4> Shapes(const TMove &cell, std::int32_t colour) const
    {
        std::array<TLineShape, 4> shapes;
        for (int d = 0; d < 4; ++d)
            shapes[static_cast<std::size_t>(d)] = Shape(Line(cell, d, colour));
        return shapes;
    }

private:
    const TPosition &FPosition;
};

bool Any(const std::array<TLineShape, 4> &shapes, bool (*test)(const TLineShape &))
{
    return std::any_of(shapes.begin(), shapes.end(), test);
}

// How much a mark grows the player's own lines: a person counts the marks in a row, and a row that can
// still reach five is worth more the longer it gets.
int GrowthValue(const std::array<TLineShape, 4> &shapes)
{
    constexpr int ByLength[6] = {0, 1, 4, 16, 40, 40};
    int value = 0;
    for (const TLineShape &shape : shapes) {
        value += ByLength[shape.Longest];
        if (shape.FivePoints == 1)
            value += 30;
        if (shape.Three)
            value += 40;
    }
    return value;
}

// The opponent's rows the mark sits in, counted only by length: a casual player does not weigh threats.
int HinderValue(const std::array<TLineShape, 4> &shapes)
{
    constexpr int ByLength[6] = {0, 0, 1, 4, 10, 10};
    int value = 0;
    for (const TLineShape &shape : shapes)
        value += ByLength[shape.Longest];
    return value;
}
} // namespace

TCasualPlayer::TCasualPlayer(std::uint32_t seed, int blockThreePercent)
    : FRandom(seed), FBlockThreePercent(blockThreePercent)
{
}

TMove TCasualPlayer::ChooseMove(const TPosition &position)
{
    const std::int32_t me = position.SideToMove();
    const std::int32_t them = me == TPosition::Red ? TPosition::Blue : TPosition::Red;
    // Cells within two of a mark, and those next to an own mark, in a fixed order.
    std::set<std::pair<std::int32_t, std::int32_t>> near, nearOwn;
    position.ForEachCell([&](const TMove &at, std::int32_t value) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const std::int64_t x = at.x + std::int64_t{dx}, y = at.y + std::int64_t{dy};
                if (!position.OnBoard(x, y))
                    continue;
                const TMove cell{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
                if (position.GetCell(cell.x, cell.y) != TPosition::Empty)
                    continue;
                near.insert({cell.y, cell.x});
                if (value == me && dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)
                    nearOwn.insert({cell.y, cell.x});
            }
    });
    if (near.empty())
        return position.Bounded() ? TMove{position.Width() / 2, position.Height() / 2} : TMove{0, 0};

    const TView view(position);
    struct TCandidate {
        TMove Cell;
        std::array<TLineShape, 4> Mine, Theirs;
    };
    std::vector<TCandidate> candidates;
    for (const auto &[y, x] : near)
        candidates.push_back({{x, y}, view.Shapes({x, y}, me), view.Shapes({x, y}, them)});

    for (const TCandidate &c : candidates)
        if (Any(c.Mine, [](const TLineShape &s) { return s.Five; }))
            return c.Cell;
    for (const TCandidate &c : candidates)
        if (Any(c.Theirs, [](const TLineShape &s) { return s.Five; }))
            return c.Cell;
    for (const TCandidate &c : candidates)
        if (Any(c.Mine, [](const TLineShape &s) { return s.FivePoints >= 2; }))
            return c.Cell;

    // Among the moves that look about as good (within a quarter of the best), any one.
    auto pick = [&](const std::vector<const TCandidate *> &from) {
        std::vector<int> values;
        for (const TCandidate *c : from)
            values.push_back(GrowthValue(c->Mine) * 2 + HinderValue(c->Theirs));
        const int best = *std::max_element(values.begin(), values.end());
        std::vector<TMove> good;
        for (std::size_t i = 0; i < from.size(); ++i)
            if (values[i] * 4 >= best * 3)
                good.push_back(from[i]->Cell);
        return good[std::uniform_int_distribution<std::size_t>(0, good.size() - 1)(FRandom)];
    };

    std::vector<const TCandidate *> blocks;
    for (const TCandidate &c : candidates)
        if (Any(c.Theirs, [](const TLineShape &s) { return s.FivePoints >= 2; }))
            blocks.push_back(&c);
    if (!blocks.empty() && std::uniform_int_distribution<int>(0, 99)(FRandom) < FBlockThreePercent)
        return pick(blocks);

    std::vector<const TCandidate *> growing;
    for (const TCandidate &c : candidates)
        if (nearOwn.empty() || nearOwn.count({c.Cell.y, c.Cell.x}))
            growing.push_back(&c);
    return pick(growing);
}
