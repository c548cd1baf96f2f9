// Any bytes as a game record file: reading never fails other than with a line and a reason, and a record
// that reads back is written and read again to the same text.
#include "GameRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TGameRecordError error;
    const std::optional<TGameRecord> record = TGameRecordFile::Read(bytes, error);
    if (!record) {
        if (error.Line < 1 || error.What.isEmpty())
            std::abort();
        return 0;
    }
    const QByteArray written = TGameRecordFile::Write(*record);
    const std::optional<TGameRecord> reread = TGameRecordFile::Read(written, error);
    if (!reread || TGameRecordFile::Write(*reread) != written)
        std::abort();
    return 0;
}
