#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include <deque>

// The chat log's text box. A line longer than ChunkCharacters is held in several blocks of the document: the
// text box lays out a whole block to show any part of it, and one block of 16,000 characters without a blank
// takes it some 60 ms, while a block of ChunkCharacters takes a fraction of one. The blocks after a line's
// first are marked as its continuation, so the player reads and copies the line as one, its text unchanged;
// only the row before each cut may end short.
class TChatView final : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr qsizetype ChunkCharacters = 1024;

    explicit TChatView(QWidget *parent = nullptr);

    // Adds the lines at the end in one edit and returns how many blocks they took. The lines hold no line
    // breaks of their own.
    int AppendLines(const std::deque<QString> &lines);
    // The blocks a line takes.
    static int BlockCount(QStringView line);
    static bool IsContinuation(const QTextBlock &block);

    // The lines as the player reads them, oldest first; the last of them.
    QStringList Lines() const;
    QString LastLine() const;

protected:
    // Copying and dragging take the selected lines without the cuts.
    QMimeData *createMimeDataFromSelection() const override;
};
