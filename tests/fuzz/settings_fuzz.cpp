// Any bytes as a settings file: the reader must not fail, a written image must read back as the same
// image, and a value written through the image must read back as the trimmed value.
#include "IniImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
QByteArray Trimmed(const QByteArray &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

// Keys and section names as the program uses them: on one line, trimmed, keys without "=" and not
// looking like a comment or a section.
QByteArray Name(QByteArray text, bool isKey)
{
    text.replace('\r', "").replace('\n', "");
    if (isKey)
        text.replace('=', "");
    text = Trimmed(text);
    if (isKey && (text.startsWith(';') || text.startsWith('[')))
        text.prepend('k');
    return text;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TIniImage image = TIniImage::Parse(bytes);
    const QByteArray written = image.ToBytes();
    Check(TIniImage::Parse(written).ToBytes() == written);

    if (size < 16)
        return 0;
    const QByteArray section = Name(bytes.left(6), false);
    const QByteArray key = Name(bytes.mid(6, 6), true);
    const QByteArray value = bytes.mid(12, 40);
    image.SetValue(section, key, value);
    const TIniImage reread = TIniImage::Parse(image.ToBytes());
    QByteArray expected = value;
    expected.replace('\r', ' ').replace('\n', ' ');
    Check(reread.Value(section, key) == Trimmed(expected));
    return 0;
}
