#pragma once

#include "Command.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

// One entry of a side's command table.
struct TCommandEntry {
    QByteArray Word;
    TCommandHandler Handler;        // may be empty: the line is only answered
    QByteArray Answer;              // the normal answer, one or more lines joined by CR LF, no final CR LF
    bool ClosesAfterAnswer = false; // QUIT: the connection is closed once the answer is out (or could not be)
    QByteArrayList Description;     // lines shown under the word in the Help block
    // Help lists the commands every peer knows, word for word, and a peer may compare it: this program's own
    // additions stay out of it.
    bool InHelp = true;
};

// The ordered command table of one side, and the side's manners: the creator answers every line it does not
// know with 400, the joiner stays silent.
class TCommandTable
{
public:
    static TCommandTable CreatorTable(const TCommandHandlers &handlers);
    static TCommandTable JoinerTable(const TCommandHandlers &handlers);

    // The creator's Help entry; its answer lists the words of the table as it stands, so it goes last.
    void AppendHelp();
    bool HasHelp() const;

    // The first entry whose word is the whole line or the line's start followed by one blank, letter case
    // ignored; parameterText receives what follows that blank. Null when no entry matches.
    const TCommandEntry *Find(const QByteArray &line, QByteArray *parameterText = nullptr) const;

    // The parameter text cut at every blank, empty pieces dropped.
    static QByteArrayList SplitParameters(const QByteArray &parameterText);

    bool AnswersUnknownLines() const { return FAnswersUnknownLines; }
    const QList<TCommandEntry> &Entries() const { return FEntries; }
    void Append(TCommandEntry entry) { FEntries.append(std::move(entry)); }

private:
    QByteArray HelpAnswer() const;

    QList<TCommandEntry> FEntries;
    bool FAnswersUnknownLines = false;
};
