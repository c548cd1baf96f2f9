// The Gomocup brain: the manager's lines on stdin, answers on stdout. This thread only reads, so that END
// or the end of input stops a running search at once; the session runs on the worker.
#include "BrainSession.h"
#include "LineReader.h"
#include "LineWriter.h"
#include "SessionWorker.h"

#include <csignal>
#include <string>
#include <unistd.h>

int main()
{
    // A manager that closes the pipe early must not kill the program with SIGPIPE: the writer notices.
    std::signal(SIGPIPE, SIG_IGN);
    TLineWriter output(STDOUT_FILENO);
    TBrainSession session([&output](const std::string &line) { output.WriteLine(line); });
    TSessionWorker worker(session);
    TLineReader input(STDIN_FILENO, TBrainSession::MaxLine);
    std::string line;
    while (input.ReadLine(line) && worker.Post(std::move(line), input.Cut())) {
    }
    worker.Finish();
    return 0;
}
