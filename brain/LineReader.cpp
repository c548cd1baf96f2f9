#include "LineReader.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace
{
constexpr std::size_t ReadSize = 64 * 1024;
}

TLineReader::TLineReader(int fd, std::size_t cap) : FFd(fd), FCap(cap), FBuffer(ReadSize)
{
}

bool TLineReader::Fill()
{
    for (;;) {
        const ssize_t got = read(FFd, FBuffer.data(), FBuffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        FBegin = 0;
        FEnd = got > 0 ? static_cast<std::size_t>(got) : 0;
        return got > 0;
    }
}

bool TLineReader::ReadLine(std::string &line)
{
    line.clear();
    FCut = false;
    bool any = false;
    for (;;) {
        if (FBegin == FEnd && !Fill())
            return any;
        any = true;
        const char *begin = FBuffer.data() + FBegin;
        const char *end = FBuffer.data() + FEnd;
        const char *newline = std::find(begin, end, '\n');
        const std::size_t length = static_cast<std::size_t>(newline - begin);
        const std::size_t room = FCap - line.size();
        line.append(begin, std::min(length, room));
        FCut = FCut || length > room;
        if (newline != end) {
            FBegin += length + 1;
            return true;
        }
        FBegin = FEnd;
    }
}
