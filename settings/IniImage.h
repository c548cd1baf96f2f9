#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// The whole settings file held in memory, as Windows-1251 bytes.
//
// Reading: CR LF, LF or CR ends a line; each line is trimmed of blanks and control characters; empty lines
// and lines starting with ";" are dropped, as is everything before the first "[section]". Inside a section
// a line holding "=" becomes key=value, split at the first "=" with both sides trimmed; other lines stay as
// they are. Section names and keys match without regard to case; where one occurs twice, the last one is
// found, read and updated, and the others are kept untouched.
//
// Writing: each section as "[name]", its lines, then one empty line, every line ending in CR LF.
class TIniImage
{
public:
    static TIniImage Parse(const QByteArray &bytes);
    QByteArray ToBytes() const;

    bool ValueExists(const QByteArray &section, const QByteArray &key) const;
    std::optional<QByteArray> Value(const QByteArray &section, const QByteArray &key) const;
    // Replaces the last line of the key with key=value in the spelling given here, or appends it at the end
    // of the section, appending the section first if it is missing.
    void SetValue(const QByteArray &section, const QByteArray &key, const QByteArray &value);

private:
    // Upper case in the Windows-1251 code page, Cyrillic included.
    static QByteArray UpperCase(const QByteArray &text);

    struct TLine {
        bool IsPair = false;
        QByteArray Key; // a pair's key, or the whole text of any other line
        QByteArray Value;
    };
    struct TSection {
        QByteArray Name;
        QList<TLine> Lines;
    };

    const TSection *FindSection(const QByteArray &name) const;
    static qsizetype FindLine(const TSection &section, const QByteArray &key);

    QList<TSection> FSections;
};
