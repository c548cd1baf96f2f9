/*
 * Builds the command tables of the two sides and matches received lines against them. A factory
 * function fills a table in the order in which Find later tries its entries, and AppendHelp may
 * then add an entry whose answer is rendered once, as fixed text, from the words present at that
 * moment. Word matching ignores the case of ASCII letters throughout; the Help entry's own
 * presence is tested by exact spelling.
 */
#include "CommandTable.h"

#include <algorithm>

namespace
{

const QByteArray HelpWord = "Help";

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Command words are ASCII; bytes of the peer's code page never fold onto them.
bool StartsWithWord(const QByteArray &line, const QByteArray &word)
{
    // Keeps line.at(i) in range below, where the index runs over the whole word.
    if (line.size() < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (AsciiLower(line.at(i)) != AsciiLower(word.at(i)))
            return false;
    }
    return true;
}

bool LessIgnoringCase(const QByteArray &a, const QByteArray &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return AsciiLower(x) < AsciiLower(y); });
}

} // namespace

TCommandTable TCommandTable::CreatorTable(const TCommandHandlers &handlers)
{
    const QByteArray ok = "205 Ok";
    TCommandTable table;
    table.FAnswersUnknownLines = true;
    // The true marks the entry that closes the connection after its answer.
    table.Append({"QUIT", handlers.Quit, ok, true, {}});
    table.Append({"TURN", handlers.Turn, ok, false, {}});
    // The joiner's bare answer "205" arrives as a command too, and is acknowledged like one.
    table.Append({"205", {}, ok, false, {}});
    table.Append({"NAME", handlers.Name, ok, false, {}});
    table.Append({"CHAT", handlers.Chat, ok, false, {}});
    if (handlers.TakeBack)
        table.Append({"TAKEBACK", handlers.TakeBack, ok, false, {}, false});
    return table;
}

TCommandTable TCommandTable::JoinerTable(const TCommandHandlers &handlers)
{
    const QByteArray ok = "205";
    TCommandTable table;
    table.Append({"TURN", handlers.Turn, ok, false, {}});
    table.Append({"NAME", handlers.Name, ok, false, {}});
    table.Append({"CHAT", handlers.Chat, ok, false, {}});
    table.Append({"QUIT", handlers.Quit, ok, true, {}});
    if (handlers.TakeBack)
        table.Append({"TAKEBACK", handlers.TakeBack, ok, false, {}, false});
    return table;
}

void TCommandTable::AppendHelp()
{
    if (HasHelp())
        return;
    // Appended with an empty answer first, so that HelpAnswer, which walks FEntries, lists Help
    // itself too; the text is filled in afterwards.
    Append({HelpWord, {}, {}, false, {"Displays commands that the servers supports."}});
    FEntries.last().Answer = HelpAnswer();
}

bool TCommandTable::HasHelp() const
{
    return std::any_of(FEntries.begin(), FEntries.end(),
                       [](const TCommandEntry &entry) { return entry.Word == HelpWord; });
}

// "100 Help follows", then a block: every word sorted without regard to case, its description lines indented
// by two blanks, an empty line after each, and a lone "." at the end. A block line that starts with "." gets
// one more in front so that it cannot end the block.
QByteArray TCommandTable::HelpAnswer() const
{
    // Pointers are sorted instead of the entries, so the order Find depends on stays untouched.
    // They hold because nothing is appended to FEntries meanwhile.
    QList<const TCommandEntry *> sorted;
    for (const TCommandEntry &entry : FEntries)
        if (entry.InHelp)
            sorted.append(&entry);
    std::stable_sort(sorted.begin(), sorted.end(), [](const TCommandEntry *a, const TCommandEntry *b) {
        return LessIgnoringCase(a->Word, b->Word);
    });
    // For a creator's table with Help the words come out as 205, CHAT, Help, NAME, QUIT, TURN;
    // digits sort before letters, and TAKEBACK is left out by its InHelp flag.
    QByteArrayList block;
    for (const TCommandEntry *entry : sorted) {
        block.append(entry->Word);
        for (const QByteArray &description : entry->Description)
            block.append("  " + description);
        block.append(QByteArray());
    }
    QByteArrayList lines{"100 Help follows"};
    for (const QByteArray &line : block)
        lines.append(line.startsWith('.') ? "." + line : line);
    // Added after the loop, so this dot is not doubled as a block line's would be.
    lines.append(".");
    return lines.join("\r\n");
}

// "turn 3 4" matches TURN and yields "3 4"; "TURNS" shares the start, but its fifth character is
// no blank, so the search goes on. Without a match parameterText keeps its old content.
const TCommandEntry *TCommandTable::Find(const QByteArray &line, QByteArray *parameterText) const
{
    for (const TCommandEntry &entry : FEntries) {
        if (!StartsWithWord(line, entry.Word))
            continue;
        const qsizetype length = entry.Word.size();
        // Must come before the look at line.at(length), which would lie past the end here.
        if (line.size() == length) {
            if (parameterText)
                parameterText->clear();
            return &entry;
        }
        if (line.at(length) == ' ') {
            // Just one blank is cut: "CHAT  hi" with two blanks yields " hi", and "CHAT " yields
            // an empty text.
            if (parameterText)
                *parameterText = line.sliced(length + 1);
            return &entry;
        }
    }
    return nullptr;
}

QByteArrayList TCommandTable::SplitParameters(const QByteArray &parameterText)
{
    QByteArrayList params;
    qsizetype start = 0;
    for (;;) {
        const QByteArrayView param = NextParameter(parameterText, start);
        // The end is told by a null view, not by an empty one.
        if (param.isNull())
            return params;
        params.append(param.toByteArray());
    }
}
