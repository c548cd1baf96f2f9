// The Gomocup brain: the manager's lines on stdin, answers on stdout. The main thread keeps reading so
// that END stops a running search at once; the session itself runs on a worker, one line at a time.
#include "BrainSession.h"

#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

int main()
{
    std::ios::sync_with_stdio(false);
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> lines;
    bool closed = false;

    TBrainSession session([](const std::string &line) { std::cout << line << std::endl; });
    std::thread worker([&] {
        for (;;) {
            std::string line;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return closed || !lines.empty(); });
                if (lines.empty())
                    return;
                line = std::move(lines.front());
                lines.pop_front();
            }
            session.HandleLine(line);
            if (session.Finished())
                return;
        }
    });

    std::string line;
    while (std::getline(std::cin, line)) {
        const bool end = line.rfind("END", 0) == 0 || line.rfind("end", 0) == 0;
        if (end)
            session.RequestStop();
        {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        }
        ready.notify_one();
        if (end)
            break;
    }
    {
        std::lock_guard lock(mutex);
        closed = true;
    }
    ready.notify_one();
    worker.join();
    return 0;
}
