// What both systems' workers share (engine_worker.h): the stream of requests and answers, read
// and written the same way on both sides, and the parent's reading of the answers. The starting,
// writing, waiting and ending are each system's own (engine_worker.cpp, engine_worker_win.cpp).

#include <algorithm>
#include <cstring>

#include "standins/addons/layout/engine_worker.h"

// Frames requests and answers as a size or count followed by raw bytes, serves them in the worker
// and reads them back in the parent. Send clears abandoned answers and writes one block; Finish
// and FirstAnswered then gather bytes in m_buffer until WholeAnswer finds a full frame. Answers
// carry no identifier and are matched by order alone, so m_unwanted counts how many at the front
// to drop, and each Send needs its Finish or Forget before the next.
int ServeRequests(std::FILE* in, std::FILE* out, EngineWorker::Handler handler) {
    for (;;) {
        std::size_t size = 0;
        const std::size_t got = std::fread(&size, 1, sizeof size, in);
        if (got == 0 && std::feof(in)) {
            return 0;
        }
        // A header cut short ends the worker, and so does a size above 2 GiB, before anything is
        // allocated for it.
        if (got != sizeof size || size > (std::size_t{1} << 31)) {
            return 2;
        }
        std::string bytes(size, '\0');
        if (std::fread(bytes.data(), 1, size, in) != size) {
            return 2;
        }
        const std::vector<double> answer = handler(bytes);
        const std::size_t count = answer.size();
        // Flushed after each answer; otherwise the numbers could sit in the stdio buffer while the
        // parent waits for them.
        if (std::fwrite(&count, sizeof count, 1, out) != 1 ||
            (count > 0 && std::fwrite(answer.data(), sizeof(double), count, out) != count) ||
            std::fflush(out) != 0) {
            return 2;
        }
    }
}

std::string DeadlineMessage(double deadlineSeconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", deadlineSeconds);
    return std::string("the layout engine took longer than ") + text + " s";
}

// The size and the bytes go out as one block: a 5-byte request becomes 13 bytes where size_t is 8
// bytes.
bool EngineWorker::Send(const std::string& bytes, std::string& message) {
    PassOverUnwanted();
    std::string block(sizeof(std::size_t), '\0');
    const std::size_t size = bytes.size();
    std::memcpy(block.data(), &size, sizeof size);
    block += bytes;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Running() && !Start(message)) {
            return false;
        }
        if (Write(block)) {
            return true;
        }
        End();  // gone since its last answer: once more with a new one
    }
    message = "the layout engine could not be handed the page";
    return false;
}

WorkerAnswer EngineWorker::Finish(std::chrono::steady_clock::time_point deadline,
                                  double deadlineSeconds, std::vector<double>& numbers) {
    WorkerAnswer run;
    std::size_t size = 0;
    bool gone = false;
    // The buffer is checked before the clock, so an answer already read counts even past the
    // deadline.
    while ((size = WholeAnswer()) == 0 && !gone) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            break;
        }
        gone = ReadSome(static_cast<int>(std::min<long long>(left.count(), 1000))) < 0;
    }
    // The buffer must hold exactly this one answer. Bytes beyond it belong to no request, and
    // leaving them would shift every later answer, so the worker is ended.
    if (size == 0 || size == kNoAnswer || m_buffer.size() != size) {
        const bool nothing = m_buffer.size() < sizeof(std::size_t);
        End();
        if (run.timedOut) {
            run.message = DeadlineMessage(deadlineSeconds);
        } else if (nothing) {
            run.message = "the layout engine failed";
        } else {
            run.message = "the layout engine's answer was cut short";
        }
        return run;
    }
    numbers.resize((size - sizeof(std::size_t)) / sizeof(double));
    if (!numbers.empty()) {
        std::memcpy(numbers.data(), m_buffer.data() + sizeof(std::size_t),
                    numbers.size() * sizeof(double));
    }
    m_buffer.clear();
    run.ok = true;
    return run;
}

int EngineWorker::FirstAnswered(EngineWorker* const* workers, std::size_t count,
                                std::chrono::steady_clock::time_point until) {
    for (;;) {
        for (std::size_t k = 0; k < count; ++k) {
            // A malformed answer counts too: kNoAnswer is not 0, and Finish turns it into a
            // failure.
            if (workers[k]->WholeAnswer() != 0) {
                return static_cast<int>(k);
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return -1;
        }
        const int gone =
            ReadAny(workers, count, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (gone >= 0) {
            return gone;
        }
    }
}

// Erases unwanted answers from the buffer as it goes. Where size_t is 8 bytes, a count of 3 makes
// 8 + 3 * 8 = 32 bytes; if that answer is unwanted and a 16-byte one follows, the 32 are erased
// and 16 is returned.
std::size_t EngineWorker::WholeAnswer() {
    for (;;) {
        std::size_t count = 0;
        if (m_buffer.size() < sizeof count) {
            return 0;
        }
        std::memcpy(&count, m_buffer.data(), sizeof count);
        if (count > (std::size_t{1} << 28)) {
            return kNoAnswer;  // not an answer: the worker is not to be trusted
        }
        const std::size_t size = sizeof count + count * sizeof(double);
        if (m_buffer.size() < size) {
            return 0;
        }
        if (m_unwanted == 0) {
            return size;
        }
        --m_unwanted;
        m_buffer.erase(0, size);
    }
}

// WholeAnswer is what lowers m_unwanted here, and ReadSome(0) takes only what has already arrived,
// so a busy worker is not waited for.
void EngineWorker::PassOverUnwanted() {
    while (m_unwanted > 0) {
        if (WholeAnswer() == kNoAnswer) {
            break;
        }
        if (m_unwanted == 0 || ReadSome(0) <= 0) {
            break;
        }
    }
    if (m_unwanted > 0) {
        End();  // still at work on an answer no one wants: a new worker starts sooner
    }
}

// A worker that is not running owes no answer; counting one would drop the first answer of the
// next worker.
void EngineWorker::Forget() {
    if (Running()) {
        ++m_unwanted;
    }
}
