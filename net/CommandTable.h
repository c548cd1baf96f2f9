#pragma once

#include "Command.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

// One entry of a side's command table.
struct CommandEntry {
    QByteArray word;
    CommandHandler handler;         // may be empty: the line is only answered
    QByteArray answer;              // the normal answer, one or more lines joined by CR LF, no final CR LF
    bool closesAfterAnswer = false; // QUIT: the connection is closed once the answer is out (or could not be)
    QByteArrayList description;     // lines shown under the word in the Help block
};

// The ordered command table of one side, and the side's manners: the creator answers every line it does not
// know with 400, the joiner stays silent.
class CommandTable
{
public:
    static CommandTable creatorTable(const CommandHandlers &handlers);
    static CommandTable joinerTable(const CommandHandlers &handlers);

    // The creator's Help entry; its answer lists the words of the table as it stands, so it goes last.
    void appendHelp();
    bool hasHelp() const;

    // The first entry whose word is the whole line or the line's start followed by one blank, letter case
    // ignored; parameterText receives what follows that blank. Null when no entry matches.
    const CommandEntry *find(const QByteArray &line, QByteArray *parameterText = nullptr) const;

    // The parameter text cut at every blank, empty pieces dropped.
    static QByteArrayList splitParameters(const QByteArray &parameterText);

    bool answersUnknownLines() const { return m_answersUnknownLines; }
    const QList<CommandEntry> &entries() const { return m_entries; }
    void append(CommandEntry entry) { m_entries.append(std::move(entry)); }

private:
    QByteArray helpAnswer() const;

    QList<CommandEntry> m_entries;
    bool m_answersUnknownLines = false;
};
