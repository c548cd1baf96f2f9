#pragma once

#include <mutex>
#include <string_view>

// The one writer of an output file descriptor. Each line goes out whole with its '\n' under one lock and
// straight to the descriptor, so answers written from different threads never interleave, and no buffer
// is left for another thread to flush a second time.
class TLineWriter
{
public:
    explicit TLineWriter(int fd) : FFd(fd) {}

    void WriteLine(std::string_view line);
    // The reader went away (or another write error): later lines are dropped.
    bool Failed() const;

private:
    int FFd;
    mutable std::mutex FMutex;
    bool FFailed = false;
};
