#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Lines from a file descriptor, read with read(2): no stream buffer sits between the manager and the
// program, and nothing ties this input to the output. A line longer than the cap keeps only its first
// `cap` bytes; the rest is skipped as it arrives, never stored, so a hostile line costs no memory.
class TLineReader
{
public:
    TLineReader(int fd, std::size_t cap);

    // The next line without its '\n'; a last line without one counts too. False at the end of input or
    // on a read error.
    bool ReadLine(std::string &line);
    // The line just read was longer than the cap.
    bool Cut() const { return FCut; }

private:
    bool Fill();

    int FFd;
    std::size_t FCap;
    std::vector<char> FBuffer;
    std::size_t FBegin = 0;
    std::size_t FEnd = 0;
    bool FCut = false;
};
