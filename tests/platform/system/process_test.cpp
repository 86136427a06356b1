#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/clock.h"
#include "platform/system/exit_report.h"
#include "platform/system/process.h"
#include "support/wait.h"

namespace quorvel::sys {
namespace {

TEST(Process, EndRunsEndHooksThenThrowsUnderTest) {
    SetEndThrows(true);
    std::vector<int> order;
    AtProcessEnd([&] { order.push_back(1); });
    AtProcessEnd([&] { order.push_back(2); });
    try {
        EndProcess(3);
        FAIL() << "EndProcess returned";
    } catch (const ProcessEnded& e) {
        EXPECT_EQ(e.code, 3);
    }
    EXPECT_EQ(order, (std::vector<int>{2, 1})) << "latest hook first, each once";
}

TEST(Process, IdleWaitPumpsAndMovesTheVirtualClockOn) {
    UseVirtualClock(0.0);
    int pumps = 0;
    SetPumpHook([&] { ++pumps; });
    const double t0 = WallClock();
    int passes = 0;
    while (WallClock() - t0 < 1.0) {
        IdleWait();
        ++passes;
        ASSERT_LT(passes, 1000) << "a wait on the virtual clock must end";
    }
    EXPECT_EQ(pumps, passes);
    SetPumpHook(nullptr);
}

// Every way out of the program leaves one line saying why on stderr: what ended it, the
// status or signal, and where (a backtrace where no caller says so itself).
TEST(ProcessEndDeathTest, EveryEndSaysWhy) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string frame = R"(\[0x[0-9a-f]+\])";  // a backtrace line
    const std::string here = "tests/platform/system/process_test.cpp";

    // The program's own end: a normal one in plain words; any other with its caller.
    EXPECT_EXIT(EndProcess(0, "exit chosen"), ::testing::ExitedWithCode(0),
                ": exit chosen; ends with status 0\n");
    EXPECT_EXIT(EndProcess(3, "the test is done"), ::testing::ExitedWithCode(3),
                ": ends with status 3: the test is done \\(TestBody, " + here + ":[0-9]+\\)");
    EXPECT_EXIT(EndProcess(0), ::testing::ExitedWithCode(0), ": ends with status 0 \\(.*" + here);
    // Switched off for a benchmark's rounds, a normal end is quiet; any other still says why.
    EXPECT_EXIT(
        {
            SetNormalEndSaid(false);
            EndProcess(0, "the round is done");
        },
        ::testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(
        {
            SetNormalEndSaid(false);
            EndProcess(3, "the test is done");
        },
        ::testing::ExitedWithCode(3), ": ends with status 3: the test is done \\(TestBody");
    // With the display gone: the same line, and no end hook runs.
    EXPECT_EXIT(
        {
            AtProcessEnd([] { std::fputs("end hooks ran\n", stderr); });
            EndProcessWithoutHooks(1, "the connection is lost");
        },
        ::testing::ExitedWithCode(1),
        ": ends with status 1: the connection is lost \\(TestBody, " + here + ":[0-9]+\\)\n$");

    // Asked to end from outside: the next pump ends the program through the end hooks
    // (which put the display back), by the same signal.
    EXPECT_EXIT(
        {
            ReportEveryEnd();
            AtProcessEnd([] { std::fputs("end hooks ran\n", stderr); });
            kill(getpid(), SIGTERM);
            PumpMessages();
        },
        ::testing::KilledBySignal(SIGTERM),
        "ends on signal 15 \\(SIGTERM, Terminated\\) sent by process [0-9]+\n(.|\n)*end hooks ran");

    const struct {
        const char* what;
        void (*end)();
        int signal;
        std::string said;
    } signals[] = {
        {"a second request before the pump",
         [] {
             kill(getpid(), SIGINT);
             kill(getpid(), SIGINT);
         },
         SIGINT, "ends on signal 2 \\(SIGINT, Interrupt\\) sent by process [0-9]+ \\(itself\\); backtrace:"},
        {"abort", [] { std::abort(); }, SIGABRT, "ends on signal 6 \\(SIGABRT, Aborted\\) sent by process"},
        {"a fault", [] { raise(SIGILL); }, SIGILL, "ends on signal 4 \\(SIGILL, Illegal instruction\\)"},
    };
    for (const auto& c : signals) {
        EXPECT_EXIT(
            {
                ReportEveryEnd();
                c.end();
                for (;;)
                    pause();
            },
            ::testing::KilledBySignal(c.signal), c.said + "(.|\n)*" + frame)
            << c.what;
    }

    // A write to a closed pipe fails; the program goes on.
    EXPECT_EXIT(
        {
            ReportEveryEnd();
            int ends[2];
            if (pipe(ends) == 0) {
                close(ends[0]);
                const char byte = 0;
                if (write(ends[1], &byte, 1) < 0) EndProcess(7, "the write failed");
            }
        },
        ::testing::ExitedWithCode(7), "the write failed");

    // Ends that bypass the program's own: an exception nobody caught, an exit() call.
    EXPECT_EXIT(
        {
            ReportEveryEnd();
            std::thread([] { throw std::runtime_error("lost"); }).join();
        },
        ::testing::KilledBySignal(SIGABRT),
        "ends on an uncaught exception std::runtime_error: lost; backtrace:\n(.|\n)*" + frame);
    EXPECT_EXIT(
        {
            ReportEveryEnd();
            std::exit(5);
        },
        ::testing::ExitedWithCode(5), "ends with status 5 through exit\\(\\)(.|\n)*" + frame);
}

// A fault, wherever the sanitizers would step in first.
__attribute__((no_sanitize("address", "undefined"), noinline)) void WriteToAddress(std::uintptr_t address) {
    *reinterpret_cast<volatile int*>(address) = 1;
}

// Several threads crashing together (a renderer's worker threads over one bad picture)
// still leave one whole line and its backtrace: the first thread reports, the others
// wait for it to end the program instead of ending it mid-line or printing over it.
TEST(ProcessEndDeathTest, ThreadsCrashingTogetherLeaveOneWholeLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string line =
        "^[^\n]*: ends on signal 11 \\(SIGSEGV, Segmentation fault\\) at address 0x[0-9a-f]+; "
        "backtrace:\n";
    const std::string frames = "([^\n]*\\[0x[0-9a-f]+\\]\n)+$";
    for (int round = 0; round < 5; ++round) {
        EXPECT_EXIT(
            {
                signal(SIGSEGV, SIG_DFL);  // the address sanitizer's own report stands aside
                ReportEveryEnd();
                std::atomic<int> ready{0};
                std::atomic<bool> go{false};
                std::vector<std::thread> threads;
                for (int i = 0; i < 8; ++i)
                    threads.emplace_back([&, i] {
                        ++ready;
                        while (!go) {
                        }
                        WriteToAddress(std::uintptr_t(16 + 64 * i));
                    });
                while (ready < 8) {
                }
                go = true;
                for (std::thread& t : threads)
                    t.join();
            },
            ::testing::KilledBySignal(SIGSEGV), line + frames)
            << "round " << round;
    }
}

// The thread whose crash is reported first, whether the loading thread below holds the
// dynamic loader's lock, and what that thread does next, once the report waits for it.
std::atomic<pid_t> firstToCrash{0};
std::atomic<bool> loaderLocked{false};
void (*whileLoaderLocked)() = nullptr;

// Whether a thread of this process sleeps (here: waits for a lock), from the state field
// of its stat file, which follows the name in parentheses.
bool Asleep(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    const std::string text{std::istreambuf_iterator<char>(stat), {}};
    const std::size_t nameEnd = text.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < text.size() && text[nameEnd + 2] == 'S';
}

// Runs on the loading thread inside the library's constructor, the loader's lock held:
// the constructor goes on (and crashes) once the first crash's report waits for that lock.
void BeforeCrashOnLoad() {
    loaderLocked = true;
    test::WaitFor([] { return Asleep(firstToCrash); });
    whileLoaderLocked();
}

// In a death test's child: our report, not the address sanitizer's, takes a fault, and a
// child still alive after a minute hangs: it is killed, and the test fails on that signal
// instead of waiting for ever.
void ReportCrashesAndKillAHang() {
    signal(SIGSEGV, SIG_DFL);
    ReportEveryEnd();
    std::thread([] {
        std::this_thread::sleep_for(test::kPatience);
        kill(getpid(), SIGKILL);
    }).detach();
}

// A crash whose report cannot finish must not hold up the end: the program still ends by
// its signal, after its whole line where it could be written and what frames could be had.
// The report has two bounds: an alarm, and threads that crash meanwhile waiting only so
// long. Each case below is ended by the bound its comment names.
TEST(ProcessEndDeathTest, ACrashEndsByItsSignalWhateverHoldsUpItsReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");

    // The backtrace's symbol look-up needs the dynamic loader's lock, held by a thread in a
    // library's constructor, inside dlopen, which then:
    const struct {
        const char* what;
        void (*then)();
    } loads[] = {
        // crashes in turn (either bound);
        {"a second crash", [] {}},
        // never returns, with no second crash (only the alarm);
        {"a constructor that never returns",
         [] {
             for (;;)
                 pause();
         }},
        // loses the alarm, as other code may, and crashes in turn (only the wait's bound).
        {"a second crash after the alarm is cancelled", [] { alarm(0); }},
    };
    for (const auto& c : loads) {
        EXPECT_EXIT(
            {
                ReportCrashesAndKillAHang();
                whileLoaderLocked = c.then;
                std::thread first([] {
                    firstToCrash = gettid();
                    while (!loaderLocked) {
                    }
                    WriteToAddress(16);
                });
                while (firstToCrash == 0) {
                }
                std::thread loading([] { dlopen(QUORVEL_CRASH_ON_LOAD_LIBRARY, RTLD_NOW); });
                first.join();
                loading.join();
            },
            ::testing::KilledBySignal(SIGSEGV),
            "^[^\n]*: ends on signal 11 \\(SIGSEGV, Segmentation fault\\) at address 0x10; backtrace:\n"
            "([^\n]*\\[0x[0-9a-f]+\\]\n)*$")
            << c.what;
    }

    // Its line meets stderr a pipe that nobody reads, already full (only the alarm, armed
    // before the line).
    EXPECT_EXIT(
        {
            ReportCrashesAndKillAHang();
            int ends[2];
            if (pipe2(ends, O_NONBLOCK) != 0) std::abort();
            // Byte by byte once no block fits: a line that short is written as soon as the
            // pipe has room for it, so none may be left.
            const char block[4096] = {};
            while (write(ends[1], block, sizeof block) > 0 || write(ends[1], block, 1) > 0) {
            }
            fcntl(ends[1], F_SETFL, 0);
            dup2(ends[1], STDERR_FILENO);
            WriteToAddress(16);
        },
        ::testing::KilledBySignal(SIGSEGV), "^$")
        << "stderr a full pipe";
}

}  // namespace
}  // namespace quorvel::sys

// The hook of the library that crashes while it loads (crash_on_load.cpp).
extern "C" void QuorvelBeforeCrashOnLoad() {
    quorvel::sys::BeforeCrashOnLoad();
}
