// Arbitrary bytes from a peer through the line framer and both sides' command dispatch.
//
// Input layout: byte 0 picks the side (bit 0: creator or joiner) and how often the rest repeats (bits 1-3),
// so that short inputs still reach the line limit; byte 1 gives the chunk size the bytes arrive in; the rest
// is the stream. The handlers parse their parameters the way the game's do.

#include "CommandTable.h"
#include "LineConnection.h"
#include "LineFramer.h"

#include <cstdint>
#include <cstdlib>

namespace
{

// A connection whose bytes go to memory instead of a socket.
class MemoryConnection final : public TLineConnection
{
public:
    explicit MemoryConnection(TCommandTable table) : TLineConnection(std::move(table), nullptr) {}

    void feed(QByteArrayView bytes) { Receive(bytes); }

    QByteArray written;

protected:
    void SendBytes(const QByteArray &bytes) override { written += bytes; }
    void CloseTransport() override {}
};

TCommandHandlers gameHandlers(bool creator)
{
    TCommandHandlers handlers;
    handlers.Turn = [](const TCommand &command) {
        volatile qint64 sum = qint64(command.IntParam(0)) + command.IntParam(1) + command.IntParam(2);
        (void)sum;
    };
    handlers.Name = [](const TCommand &command) {
        volatile char first = command.Param(0).at(0);
        (void)first;
    };
    handlers.Chat = [](const TCommand &command) {
        volatile qsizetype size = command.Line.mid(5).size();
        (void)size;
    };
    handlers.Quit = [creator](const TCommand &command) {
        if (creator)
            command.Connection->Close();
    };
    return handlers;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const bool creator = (data[0] & 1) == 0;
    const int repeats = 1 + ((data[0] >> 1) & 0x7);
    const qsizetype chunk = 1 + data[1] * 97;
    const QByteArray stream =
        QByteArray(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2)).repeated(repeats);

    TCommandTable table = creator ? TCommandTable::CreatorTable(gameHandlers(true))
                                  : TCommandTable::JoinerTable(gameHandlers(false));
    if (creator)
        table.AppendHelp();
    MemoryConnection connection(table);
    TLineFramer framer;
    for (qsizetype pos = 0; pos < stream.size(); pos += chunk) {
        const QByteArrayView piece = QByteArrayView(stream).sliced(pos, std::min(chunk, stream.size() - pos));
        connection.feed(piece);
        framer.Append(piece);
        QByteArray line;
        TLineFramer::TFrameStatus status;
        while ((status = framer.TakeLine(line)) == TLineFramer::fsLine)
            check(line.size() <= TLineFramer::MaxLineLength && !line.contains('\n'));
        check(framer.BufferedBytes() <= TLineFramer::MaxLineLength + chunk);
    }

    // Whatever the peer sent, every answer is a run of whole CR LF lines that hold no LF of their own.
    const QByteArray &written = connection.written;
    check(written.isEmpty() || written.endsWith("\r\n"));
    for (const QByteArray &line : written.split('\n'))
        check(line.isEmpty() || line.endsWith('\r'));
    return 0;
}
