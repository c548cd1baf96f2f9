// Arbitrary bytes as the manager's lines to the Gomocup brain: nothing may crash, hang or read out of
// bounds, whatever the commands, numbers or board lines. Searches get a few milliseconds.
#include "BrainSession.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::size_t answers = 0;
    TBrainSession session([&answers](const std::string &) { ++answers; });
    // A tiny turn budget whatever the input asks for, and a small table unless it asks otherwise.
    session.CapTurnMs(3);
    session.HandleLine("INFO max_memory 4000000");
    std::string line;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            session.HandleLine(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    session.HandleLine(line);
    return 0;
}
