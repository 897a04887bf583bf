#pragma once
// A process of its own that answers requests one after the other, each a block of bytes
// answered by numbers: the layout engine runs in workers, so that a page past its deadline, or
// an engine that fails, ends a worker and not the drawing. A worker is started at its first
// request and kept from one request to the next, warm; a worker past its deadline, or failing,
// is ended, and the next request starts a new one.
//
// Both systems' workers speak the same stream (ServeRequests): each request its size, then its
// bytes; each answer its count of numbers, then each, as the machine holds them.
// - On Linux a worker is forked (engine_worker.cpp): it keeps what its parent had made ready
//   (the engine's context), holds its socket and the standard streams only, no other file, pipe
//   or connection of its parent's, ends by itself when its parent goes, and answers with the
//   handler it was made with.
// - On Windows a worker is daderud-layout-engine.exe beside the running program, started with
//   CreateProcessW and fed its requests on its standard input (engine_worker_win.cpp); that
//   program answers with graph_engine::AnswerRequest, the handler the layout makes its workers
//   with, and is ended with TerminateProcess.

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// What became of a request.
struct WorkerAnswer {
    bool ok = false;        // its numbers were read
    bool timedOut = false;  // the worker passed the deadline and was ended
    std::string message;    // why there are no numbers, when there are none
};

class EngineWorker {
public:
    // What the worker makes of a request.
    using Handler = std::vector<double> (*)(const std::string& request);

    explicit EngineWorker(Handler handler) : m_handler(handler) {}
    EngineWorker(const EngineWorker&) = delete;
    EngineWorker& operator=(const EngineWorker&) = delete;
    ~EngineWorker() { End(); }

    // Hands the request over, starting the worker if it is not running; false with the reason
    // when it cannot.
    bool Send(const std::string& bytes, std::string& message);

    // Reads the answer to the request handed over last, waiting until the deadline at most
    // (answers not wanted any more are passed over first); a worker past it, or failing, is
    // ended.
    WorkerAnswer Finish(std::chrono::steady_clock::time_point deadline, double deadlineSeconds,
                        std::vector<double>& numbers);

    // Waits until one of the workers, each with a request handed over, has the whole answer to
    // it or has gone, at most until `until`, reading what they write: answers its place in the
    // list (its answer is then read with Finish), or -1 when the time is up first.
    static int FirstAnswered(EngineWorker* const* workers, std::size_t count,
                             std::chrono::steady_clock::time_point until);

    // The answer to the request handed over last is not wanted: the worker goes on with it,
    // and it is passed over when the next answer is read; a worker still at it when the next
    // request comes is ended, and a new one takes the request.
    void Forget();

    // Ends the worker, as when its answer is not wanted any more. (On Linux, a process forked
    // from the worker's parent leaves the parent's worker alone.)
    void End();

private:
    static constexpr std::size_t kNoAnswer = static_cast<std::size_t>(-1);

    bool Start(std::string& message);
    bool Running() const;
    // Writes a whole block to the worker; false when it has gone.
    bool Write(const std::string& block);
    // Reads what the worker has written, waiting up to the timeout: 1 when it read some, 0
    // when there was nothing, -1 when the worker has gone.
    int ReadSome(int timeoutMs);
    // Reads what any of the workers has written, waiting up to the timeout for one to write:
    // answers the place in the list of one that has gone, else -1.
    static int ReadAny(EngineWorker* const* workers, std::size_t count, int timeoutMs);
    // The size of the whole answer at the front of what was read, once the unwanted ones
    // before it are passed over: 0 while it is not all there, kNoAnswer when it is no answer.
    std::size_t WholeAnswer();
    // Passes over the unwanted answers the worker has written; one still at work on one is
    // ended.
    void PassOverUnwanted();

    Handler m_handler;
#ifdef _WIN32
    void* m_process = nullptr;  // the engine program's process
    void* m_input = nullptr;    // what it reads
    void* m_output = nullptr;   // what it writes
    void* m_event = nullptr;    // signalled when a read of m_output completes
#else
    int m_pid = -1;
    int m_fd = -1;
    int m_owner = -1;
#endif
    int m_unwanted = 0;    // answers still to come that no one waits for
    std::string m_buffer;  // what was read of the answers
};

// A worker's life: each request read from `in` answered on `out` with the handler, until `in`
// ends. Answers 0 when it ended between requests, 2 when a request was cut short or its answer
// could not be written.
int ServeRequests(std::FILE* in, std::FILE* out, EngineWorker::Handler handler);

// The message of a worker past its deadline.
std::string DeadlineMessage(double deadlineSeconds);
