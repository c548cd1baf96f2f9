#include "LineWriter.h"

#include <cerrno>
#include <string>
#include <unistd.h>

void TLineWriter::WriteLine(std::string_view line)
{
    std::string whole;
    whole.reserve(line.size() + 1);
    whole.append(line);
    whole.push_back('\n');
    std::lock_guard lock(FMutex);
    std::size_t done = 0;
    while (!FFailed && done < whole.size()) {
        const ssize_t wrote = write(FFd, whole.data() + done, whole.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            FFailed = true;
        else
            done += static_cast<std::size_t>(wrote);
    }
}

bool TLineWriter::Failed() const
{
    std::lock_guard lock(FMutex);
    return FFailed;
}
