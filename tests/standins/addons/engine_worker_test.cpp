// The worker process the layout engine runs in: requests answered in order by one warm process,
// an answer no one wants passed over, a worker past its deadline, dying or ended by another
// replaced at the next request, the first of several to answer found, and none of this
// process's files held open by it.

#include "standins/addons/layout/engine_worker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

// A request is a letter and a number: "a5" answers {5, the worker's process id}, "s5" the same
// after 5 ms, "e" no numbers, "x" ends the worker without an answer.
std::vector<double> Answer(const std::string& request) {
    if (request.empty() || request[0] == 'x') {
        _exit(3);
    }
    if (request[0] == 'e') {
        return {};
    }
    const double n = std::stod(request.substr(1));
    if (request[0] == 's') {
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(n)));
    }
    return {n, static_cast<double>(getpid())};
}

std::chrono::steady_clock::time_point In(double seconds) {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
               std::chrono::duration<double>(seconds));
}

// Hands one request over and reads its answer.
WorkerAnswer Ask(EngineWorker& worker, const std::string& request, std::vector<double>& numbers,
                 double seconds = 30) {
    std::string why;
    if (!worker.Send(request, why)) {
        WorkerAnswer failed;
        failed.message = why;
        return failed;
    }
    return worker.Finish(In(seconds), seconds, numbers);
}

TEST(EngineWorker, OneProcessAnswersEachRequestInTurnAndUnwantedAnswersArePassedOver) {
    EngineWorker worker(Answer);
    std::vector<double> numbers;
    ASSERT_TRUE(Ask(worker, "a1", numbers).ok);
    ASSERT_EQ(2u, numbers.size());
    EXPECT_EQ(1, numbers[0]);
    const double pid = numbers[1];
    EXPECT_NE(getpid(), static_cast<pid_t>(pid));
    ASSERT_TRUE(Ask(worker, "a2", numbers).ok);
    EXPECT_EQ(2, numbers[0]);
    EXPECT_EQ(pid, numbers[1]) << "the same process answers";
    // An answer of no numbers is an answer, and the worker goes on.
    ASSERT_TRUE(Ask(worker, "e", numbers).ok);
    EXPECT_TRUE(numbers.empty());
    ASSERT_TRUE(Ask(worker, "a2", numbers).ok);
    EXPECT_EQ(pid, numbers[1]);

    // Answers no one waits for any more, a quick one and a slow one: the next answer read is
    // the next request's, and a worker still at work on an unwanted answer has made way for a
    // new one.
    std::string why;
    ASSERT_TRUE(worker.Send("a3", why)) << why;
    worker.Forget();
    ASSERT_TRUE(Ask(worker, "a4", numbers).ok);
    EXPECT_EQ(4, numbers[0]);
    ASSERT_TRUE(worker.Send("s5000", why)) << why;
    const double before = numbers[1];
    worker.Forget();
    ASSERT_TRUE(Ask(worker, "a5", numbers).ok);
    EXPECT_EQ(5, numbers[0]);
    EXPECT_NE(before, numbers[1]);
}

TEST(EngineWorker, AWorkerPastItsDeadlineOrDyingIsEndedAndTheNextRequestStartsANewOne) {
    EngineWorker worker(Answer);
    std::vector<double> numbers;
    ASSERT_TRUE(Ask(worker, "a1", numbers).ok);
    const double first = numbers[1];

    const WorkerAnswer late = Ask(worker, "s2000", numbers, 0.05);
    EXPECT_FALSE(late.ok);
    EXPECT_TRUE(late.timedOut);
    EXPECT_NE(std::string::npos, late.message.find("longer than")) << late.message;
    // Ended: it is no process any more (reaped, so not even a zombie).
    EXPECT_NE(0, kill(static_cast<pid_t>(first), 0));

    ASSERT_TRUE(Ask(worker, "a2", numbers).ok);
    const double second = numbers[1];
    EXPECT_NE(first, second);

    const WorkerAnswer died = Ask(worker, "x", numbers);
    EXPECT_FALSE(died.ok);
    EXPECT_FALSE(died.timedOut);
    EXPECT_EQ("the layout engine failed", died.message);

    ASSERT_TRUE(Ask(worker, "a3", numbers).ok);
    EXPECT_EQ(3, numbers[0]);
    EXPECT_NE(second, numbers[1]);

    // Ended and reaped by another, as a test ends every process it started: the next request
    // starts a new worker.
    const auto third = static_cast<pid_t>(numbers[1]);
    ASSERT_EQ(0, kill(third, SIGKILL));
    ASSERT_EQ(third, waitpid(third, nullptr, 0));
    ASSERT_TRUE(Ask(worker, "a4", numbers).ok);
    EXPECT_EQ(4, numbers[0]);
    EXPECT_NE(third, static_cast<pid_t>(numbers[1]));
}

// Of two workers at work, the first with its whole answer is found, however they are listed;
// one that dies is found too (and Finish says it failed); an answer already read stays found
// until it is taken, even with the time up; and with none answered by the time, none is found.
TEST(EngineWorker, TheFirstOfSeveralWorkersToAnswerOrDieIsFound) {
    EngineWorker slow(Answer), quick(Answer);
    std::string why;
    ASSERT_TRUE(slow.Send("s5000", why)) << why;
    ASSERT_TRUE(quick.Send("a1", why)) << why;
    EngineWorker* both[] = {&slow, &quick};
    ASSERT_EQ(1, EngineWorker::FirstAnswered(both, 2, In(30)));
    ASSERT_EQ(1, EngineWorker::FirstAnswered(both, 2, In(-1))) << "read, not yet taken";
    std::vector<double> numbers;
    ASSERT_TRUE(quick.Finish(In(30), 30, numbers).ok);
    EXPECT_EQ(1, numbers.at(0));

    EngineWorker* slowOnly[] = {&slow};
    EXPECT_EQ(-1, EngineWorker::FirstAnswered(slowOnly, 1, In(0.05)));

    ASSERT_TRUE(quick.Send("x", why)) << why;
    EngineWorker* reversedList[] = {&quick, &slow};
    ASSERT_EQ(0, EngineWorker::FirstAnswered(reversedList, 2, In(30)));
    const WorkerAnswer died = quick.Finish(In(30), 30, numbers);
    EXPECT_FALSE(died.ok);
    EXPECT_EQ("the layout engine failed", died.message);

    ASSERT_TRUE(quick.Send("a2", why)) << why;
    ASSERT_EQ(0, EngineWorker::FirstAnswered(reversedList, 2, In(30)));
    ASSERT_TRUE(quick.Finish(In(30), 30, numbers).ok);
    EXPECT_EQ(2, numbers.at(0));
    slow.End();
}

TEST(EngineWorker, AWorkerHoldsNoneOfItsParentsFiles) {
    int fds[2];
    ASSERT_EQ(0, pipe2(fds, O_NONBLOCK));
    EngineWorker worker(Answer);
    std::vector<double> numbers;
    ASSERT_TRUE(Ask(worker, "a1", numbers).ok);
    close(fds[1]);
    char c = 0;
    EXPECT_EQ(0, read(fds[0], &c, 1)) << "the worker holds the pipe open";
    close(fds[0]);
}

}  // namespace
