#pragma once

#include <QString>
#include <QStringView>

#include <span>

// One string of the executable's version information: the string table it sits in (language and code
// page as eight hex digits, "041904E3"), its key and its value (UTF-8).
struct TVersionString {
    const char *Table;
    const char *Key;
    const char *Value;
};

// The string tables of a version resource. Off Windows the program carries its own copy, generated from
// the project version together with the Windows resource, so both platforms answer the same queries.
struct TVersionBlock {
    std::span<const TVersionString> Strings;
};

// The value at a path of the form "StringFileInfo\<table>\<key>" (a leading backslash is allowed; table
// and key are matched without regard to case, like the Windows query). A missing block, table or key
// gives empty text, as does any other kind of path.
QString QueryVersionString(const TVersionBlock *block, QStringView path);

// The string tables linked into this program; never null.
const TVersionBlock *AppVersionBlock();

// The author line, the same text as the version resource's "LegalCopyright".
QString AppAuthorLine();

// The value at the path in the running executable's version information: the real resource on Windows,
// the linked-in tables elsewhere. Empty text when there is none.
QString ReadExecutableVersionString(QStringView path);
