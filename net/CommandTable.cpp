#include "CommandTable.h"

#include <algorithm>

namespace
{

const QByteArray HelpWord = "Help";

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Command words are ASCII; bytes of the peer's code page never fold onto them.
bool startsWithWord(const QByteArray &line, const QByteArray &word)
{
    if (line.size() < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (asciiLower(line.at(i)) != asciiLower(word.at(i)))
            return false;
    }
    return true;
}

bool lessIgnoringCase(const QByteArray &a, const QByteArray &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return asciiLower(x) < asciiLower(y); });
}

} // namespace

CommandTable CommandTable::creatorTable(const CommandHandlers &handlers)
{
    const QByteArray ok = "205 Ok";
    CommandTable table;
    table.m_answersUnknownLines = true;
    table.append({"QUIT", handlers.quit, ok, true, {}});
    table.append({"TURN", handlers.turn, ok, false, {}});
    // The joiner's bare answer "205" arrives as a command too, and is acknowledged like one.
    table.append({"205", {}, ok, false, {}});
    table.append({"NAME", handlers.name, ok, false, {}});
    table.append({"CHAT", handlers.chat, ok, false, {}});
    return table;
}

CommandTable CommandTable::joinerTable(const CommandHandlers &handlers)
{
    const QByteArray ok = "205";
    CommandTable table;
    table.append({"TURN", handlers.turn, ok, false, {}});
    table.append({"NAME", handlers.name, ok, false, {}});
    table.append({"CHAT", handlers.chat, ok, false, {}});
    table.append({"QUIT", handlers.quit, ok, true, {}});
    return table;
}

void CommandTable::appendHelp()
{
    if (hasHelp())
        return;
    append({HelpWord, {}, {}, false, {"Displays commands that the servers supports."}});
    m_entries.last().answer = helpAnswer();
}

bool CommandTable::hasHelp() const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const CommandEntry &entry) { return entry.word == HelpWord; });
}

// "100 Help follows", then a block: every word sorted without regard to case, its description lines indented
// by two blanks, an empty line after each, and a lone "." at the end. A block line that starts with "." gets
// one more in front so that it cannot end the block.
QByteArray CommandTable::helpAnswer() const
{
    QList<const CommandEntry *> sorted;
    for (const CommandEntry &entry : m_entries)
        sorted.append(&entry);
    std::stable_sort(sorted.begin(), sorted.end(), [](const CommandEntry *a, const CommandEntry *b) {
        return lessIgnoringCase(a->word, b->word);
    });
    QByteArrayList block;
    for (const CommandEntry *entry : sorted) {
        block.append(entry->word);
        for (const QByteArray &description : entry->description)
            block.append("  " + description);
        block.append(QByteArray());
    }
    QByteArrayList lines{"100 Help follows"};
    for (const QByteArray &line : block)
        lines.append(line.startsWith('.') ? "." + line : line);
    lines.append(".");
    return lines.join("\r\n");
}

const CommandEntry *CommandTable::find(const QByteArray &line, QByteArray *parameterText) const
{
    for (const CommandEntry &entry : m_entries) {
        if (!startsWithWord(line, entry.word))
            continue;
        const qsizetype length = entry.word.size();
        if (line.size() == length) {
            if (parameterText)
                parameterText->clear();
            return &entry;
        }
        if (line.at(length) == ' ') {
            if (parameterText)
                *parameterText = line.sliced(length + 1);
            return &entry;
        }
    }
    return nullptr;
}

QByteArrayList CommandTable::splitParameters(const QByteArray &parameterText)
{
    QByteArrayList params;
    qsizetype start = 0;
    while (start < parameterText.size()) {
        qsizetype end = parameterText.indexOf(' ', start);
        if (end < 0)
            end = parameterText.size();
        if (end > start)
            params.append(parameterText.sliced(start, end - start));
        start = end + 1;
    }
    return params;
}
