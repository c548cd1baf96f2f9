#include "ChatView.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>
#include <vector>

namespace
{
// The user state of a block that goes on from the block before it.
constexpr int ContinuationState = 1;

// Where the next block of a long line ends: after the last blank in the second half of a chunk, so that
// words stay whole where the text has blanks, or else after a whole chunk. A pair of surrogates stays in
// one block.
qsizetype NextCut(QStringView rest)
{
    if (rest.size() <= TChatView::ChunkCharacters)
        return rest.size();
    const QStringView chunk = rest.first(TChatView::ChunkCharacters);
    const qsizetype blank = chunk.lastIndexOf(QLatin1Char(' '));
    if (blank >= TChatView::ChunkCharacters / 2)
        return blank + 1;
    return chunk.back().isHighSurrogate() ? chunk.size() - 1 : chunk.size();
}

// Calls cut for each block of the line, in order.
template <typename TCut> void ForEachBlock(QStringView line, TCut cut)
{
    do {
        const qsizetype length = NextCut(line);
        cut(line.first(length));
        line = line.sliced(length);
    } while (!line.isEmpty());
}

// The selected part of a block's text.
QString SelectedPart(const QTextBlock &block, int start, int end)
{
    const int from = qMax(start, block.position()) - block.position();
    const int to = qMin(end, block.position() + block.length() - 1) - block.position();
    return block.text().mid(from, qMax(0, to - from));
}
} // namespace

TChatView::TChatView(QWidget *parent) : QPlainTextEdit(parent)
{
}

int TChatView::BlockCount(QStringView line)
{
    int blocks = 0;
    ForEachBlock(line, [&](QStringView) { ++blocks; });
    return blocks;
}

bool TChatView::IsContinuation(const QTextBlock &block)
{
    return block.userState() == ContinuationState;
}

int TChatView::AppendLines(const std::deque<QString> &lines)
{
    QString text;
    qsizetype characters = 0;
    for (const QString &line : lines)
        characters += line.size() + 1;
    text.reserve(characters + characters / ChunkCharacters);
    // Whether each new block goes on from the one before it.
    std::vector<bool> continuation;
    continuation.reserve(lines.size());
    for (const QString &line : lines) {
        bool first = true;
        ForEachBlock(line, [&](QStringView block) {
            if (!continuation.empty())
                text += QLatin1Char('\n');
            text += block;
            continuation.push_back(!std::exchange(first, false));
        });
    }
    if (continuation.empty())
        return 0;
    // One block per line: the view scrolls to the newest when it showed the end before.
    appendPlainText(text);
    // The view's own cap may have dropped the oldest of the new blocks already.
    QTextBlock block = document()->lastBlock();
    for (auto it = continuation.rbegin(); it != continuation.rend() && block.isValid(); ++it) {
        if (*it)
            block.setUserState(ContinuationState);
        block = block.previous();
    }
    return int(continuation.size());
}

QStringList TChatView::Lines() const
{
    QStringList lines;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        if (IsContinuation(block) && !lines.isEmpty())
            lines.back() += block.text();
        else
            lines.append(block.text());
    }
    return lines;
}

QString TChatView::LastLine() const
{
    QTextBlock block = document()->lastBlock();
    QString line = block.text();
    while (IsContinuation(block) && block.previous().isValid()) {
        block = block.previous();
        line.prepend(block.text());
    }
    return line;
}

QMimeData *TChatView::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QString text;
    const QTextBlock last = document()->findBlock(end);
    for (QTextBlock block = document()->findBlock(start); block.isValid(); block = block.next()) {
        if (block.position() > start && !IsContinuation(block))
            text += QLatin1Char('\n');
        text += SelectedPart(block, start, end);
        if (block == last)
            break;
    }
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}
