/*
 * Turns the bytes of an ini file into an ordered list of sections and lines, looks values up in
 * it, changes them and turns the list back into bytes. Parse builds the list and ToBytes writes it
 * in the same order, so sections, pairs and stray lines keep their places, while comment lines are
 * gone after one round trip. Value, ValueExists and SetValue share FindSection and FindLine, which
 * compare names in upper case through a table built on first use. The stored names keep their own
 * spelling.
 */
#include "IniImage.h"

#include "WindowText.h"

#include <array>

namespace
{
bool IsBlankOrControl(char c)
{
    // Where char is signed, Cyrillic bytes (0xC0 and up) are negative; without the cast they would
    // pass for control characters and be trimmed off names and values.
    return static_cast<unsigned char>(c) <= ' ';
}

QByteArray Trimmed(const QByteArray &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Splits at CR LF, lone LF and lone CR alike.
QList<QByteArray> SplitLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        // CR LF is one line end: the LF is stepped over here, or it would yield an extra empty
        // line.
        if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Keeps a last line that has no line end; text that does end in one adds nothing more.
    if (start < size)
        lines.append(bytes.mid(start));
    return lines;
}

// Byte-to-byte upper case of the code page, worked out once from the codec so that Cyrillic letters
// (and the few others the code page has) match like Latin ones.
const std::array<char, 256> &UpperTable()
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> upper{};
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            upper[b] = byte;
            const QString letter = ToWindowText(QByteArray(1, byte));
            const QString capital = letter.toUpper();
            if (capital == letter || capital.size() != 1)
                continue;
            // The capital must survive the trip through the code page. The micro sign, for one,
            // has the Greek capital mu as its upper case, which Windows-1251 lacks, so its byte
            // stays mapped to itself.
            const QByteArray back = FromWindowText(capital);
            if (back.size() == 1 && ToWindowText(back) == capital)
                upper[b] = back[0];
        }
        return upper;
    }();
    return table;
}
} // namespace

QByteArray TIniImage::UpperCase(const QByteArray &text)
{
    const auto &table = UpperTable();
    QByteArray upper = text;
    for (char &c : upper)
        c = table[static_cast<unsigned char>(c)];
    return upper;
}

TIniImage TIniImage::Parse(const QByteArray &bytes)
{
    TIniImage image;
    TSection *current = nullptr;
    for (const QByteArray &raw : SplitLines(bytes)) {
        const QByteArray line = Trimmed(raw);
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.size() >= 2 && line.startsWith('[') && line.endsWith(']')) {
            image.FSections.append(TSection{Trimmed(line.mid(1, line.size() - 2)), {}});
            // Taken anew after each append, because growing the list may move its sections and
            // leave an older pointer dangling. A repeated name gets a section of its own rather
            // than being merged.
            current = &image.FSections.last();
            continue;
        }
        if (!current)
            continue;
        // "a = b=c" gives key "a" and value "b=c"; "a=" is a pair with an empty value, while "a"
        // alone is no pair and cannot be found as a key.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            current->Lines.append(TLine{false, line, {}});
        else
            current->Lines.append(TLine{true, Trimmed(line.left(equals)), Trimmed(line.mid(equals + 1))});
    }
    return image;
}

QByteArray TIniImage::ToBytes() const
{
    QByteArray bytes;
    for (const TSection &section : FSections) {
        bytes += '[' + section.Name + "]\r\n";
        for (const TLine &line : section.Lines) {
            bytes += line.Key;
            if (line.IsPair)
                bytes += '=' + line.Value;
            bytes += "\r\n";
        }
        bytes += "\r\n";
    }
    return bytes;
}

const TIniImage::TSection *TIniImage::FindSection(const QByteArray &name) const
{
    const QByteArray wanted = UpperCase(name);
    // Searching from the end is what makes the last of several equal names win, for reading and
    // for SetValue alike.
    for (qsizetype i = FSections.size() - 1; i >= 0; --i)
        if (UpperCase(FSections[i].Name) == wanted)
            return &FSections[i];
    return nullptr;
}

qsizetype TIniImage::FindLine(const TSection &section, const QByteArray &key)
{
    const QByteArray wanted = UpperCase(key);
    for (qsizetype i = section.Lines.size() - 1; i >= 0; --i) {
        const TLine &line = section.Lines[i];
        if (line.IsPair && UpperCase(line.Key) == wanted)
            return i;
    }
    return -1;
}

bool TIniImage::ValueExists(const QByteArray &section, const QByteArray &key) const
{
    return Value(section, key).has_value();
}

std::optional<QByteArray> TIniImage::Value(const QByteArray &section, const QByteArray &key) const
{
    const TSection *found = FindSection(section);
    if (!found)
        return std::nullopt;
    const qsizetype line = FindLine(*found, key);
    if (line < 0)
        return std::nullopt;
    // An empty stored value is still a value; only a missing section or key gives none.
    return found->Lines[line].Value;
}

void TIniImage::SetValue(const QByteArray &section, const QByteArray &key, const QByteArray &value)
{
    TSection *found = const_cast<TSection *>(FindSection(section));
    if (!found) {
        FSections.append(TSection{section, {}});
        found = &FSections.last();
    }
    // A line break inside a value would split it into lines of its own at the next read, and could even
    // open a section; blanks keep the value on its one line.
    QByteArray oneLine = value;
    oneLine.replace('\r', ' ').replace('\n', ' ');
    const TLine line{true, key, oneLine};
    const qsizetype index = FindLine(*found, key);
    if (index >= 0)
        found->Lines[index] = line;
    else
        found->Lines.append(line);
}
