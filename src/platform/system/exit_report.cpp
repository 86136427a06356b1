#include "platform/system/exit_report.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <typeinfo>

#include "platform/system/process.h"

namespace quorvel::sys {
namespace {

// Signals whose default action ends the process. SIGKILL and SIGSTOP cannot be caught;
// a kill by SIGKILL (the kernel's out-of-memory killer) stays silent.
constexpr int FatalSignals[] = {SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,    SIGUSR1,
                                SIGSEGV, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
                                SIGIO,   SIGPWR,  SIGSYS,  SIGINT,  SIGTERM, SIGHUP};
// Of those, the ones that ask the program to end (Ctrl+C, kill, the terminal closing):
// the first ends it through the pump, so the display is put back; a second one, when
// the pump does not come round, is fatal like the rest.
constexpr int EndRequests[] = {SIGINT, SIGTERM, SIGHUP};

// A line built without allocating, for the signal handler.
struct Line {
    char text[512];
    std::size_t used = 0;
    Line& operator<<(const char* s) {
        while (s && *s && used < sizeof text)
            text[used++] = *s++;
        return *this;
    }
    Line& Number(unsigned long long n, unsigned base = 10) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[n % base];
            n /= base;
        } while (n && count < 24);
        if (base == 16) *this << "0x";
        while (count > 0 && used < sizeof text)
            text[used++] = digits[--count];
        return *this;
    }
    void Write() const {
        std::size_t done = 0;
        while (done < used) {
            const ssize_t n = write(STDERR_FILENO, text + done, used - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            done += std::size_t(n);
        }
    }
};

void WriteBacktrace() {
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

bool FaultSignal(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP;
}

// The thread that reports a fatal signal, and that signal. Threads that crash while it
// does wait for it to end the program: their own report would interleave with its line,
// and their default action would end the program before the line is whole.
std::atomic<pid_t> reporter{0};
std::atomic<int> reportedSignal{0};

// How long the report may take. Its line may meet stderr a full pipe that nobody reads;
// its backtrace needs the dynamic loader's lock, which another thread may hold for ever
// (one that crashed inside dlopen, in a library's constructor, and now waits here): the
// program still ends, the report cut short. Waiting threads give it twice as long, in case
// the watchdog is lost (other code re-arming alarm() or taking SIGALRM).
constexpr unsigned ReportSeconds = 5;

void SetAction(int sig, void (*handler)(int), bool blockingAll = false) {
    struct sigaction action {};
    action.sa_handler = handler;
    if (blockingAll)
        sigfillset(&action.sa_mask);
    else
        sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

// Lets `sig` through to this thread, which may be inside that signal's handler.
void LetThrough(int sig) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

// Ends the program by the signal's default action (and core dump) once this handler
// returns: the signal stays blocked until then.
void EndByDefaultAction(int sig) {
    SetAction(sig, SIG_DFL);
    raise(sig);
}

// Ends the program at once by the reported signal's default action, from any thread.
void EndByReportedSignal() {
    const int sig = reportedSignal.load();
    SetAction(sig, SIG_DFL);
    LetThrough(sig);
    raise(sig);
}

void OnReportOverdue(int) {
    EndByReportedSignal();
}

// Ends the program ReportSeconds from now, whatever the other threads hold. SIGALRM is
// itself reported as fatal: its action is replaced, so that the alarm, on whichever
// thread it lands (the reporter stuck on a lock, a waiting thread), ends the program
// instead of counting as one more crash. This thread lets it through, so at least one
// can take it.
void ArmReportWatchdog() {
    SetAction(SIGALRM, OnReportOverdue, true);
    LetThrough(SIGALRM);
    alarm(ReportSeconds);
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
    const int savedErrno = errno;
    const pid_t self = gettid();
    pid_t first = 0;
    if (!reporter.compare_exchange_strong(first, self)) {
        if (first == self) {
            // A second signal while reporting (the report itself failed): end at once.
            EndByDefaultAction(sig);
        } else {
            // Another thread reports: wait for its end, but not for ever.
            for (unsigned left = 2 * ReportSeconds; left > 0;)
                left = sleep(left);
            EndByReportedSignal();
        }
        errno = savedErrno;
        return;
    }
    reportedSignal = sig;
    ArmReportWatchdog();
    Line line;
    line << program_invocation_short_name << ": ends on signal ";
    line.Number(unsigned(sig)) << " (SIG";
    const char* abbrev = sigabbrev_np(sig);
    line << (abbrev ? abbrev : "?") << ", " << (sigdescr_np(sig) ? sigdescr_np(sig) : "unknown") << ")";
    if (info && info->si_code <= 0) {
        // Sent by a process (kill, raise, abort) rather than raised by a fault.
        line << " sent by process ";
        line.Number(unsigned(info->si_pid));
        if (info->si_pid == getpid()) line << " (itself)";
    } else if (info && FaultSignal(sig)) {
        line << " at address ";
        line.Number(reinterpret_cast<unsigned long long>(info->si_addr), 16);
    }
    line << "; backtrace:\n";
    line.Write();
    WriteBacktrace();
    EndByDefaultAction(sig);
    errno = savedErrno;
}

void InstallFatal(int sig) {
    // No SA_RESETHAND: a second thread crashing meanwhile must reach the handler too.
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

void OnEndRequest(int sig, siginfo_t* info, void*) {
    const int savedErrno = errno;
    RequestEndBySignal(sig, info ? int(info->si_pid) : 0);
    InstallFatal(sig);
    errno = savedErrno;
}

std::string Demangled(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && readable ? readable : name;
    std::free(readable);
    return result;
}

[[noreturn]] void OnTerminate() {
    std::string what = "std::terminate() with no exception";
    if (std::exception_ptr current = std::current_exception()) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        what = "an uncaught exception " + (type ? Demangled(type->name()) : std::string("of unknown type"));
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what += std::string(": ") + e.what();
        } catch (...) {
        }
    }
    std::fprintf(stderr, "%s: ends on %s; backtrace:\n", program_invocation_short_name, what.c_str());
    std::fflush(stderr);
    WriteBacktrace();
    // The abort that follows is this end, already told: no second report.
    signal(SIGABRT, SIG_DFL);
    std::abort();
}

void OnExit(int status, void*) {
    std::fprintf(stderr,
                 "%s: ends with status %d through exit(), not the program's own end (a return from main "
                 "or a library that calls exit); backtrace:\n",
                 program_invocation_short_name, status);
    std::fflush(stderr);
    WriteBacktrace();
}

}  // namespace

void ReportEveryEnd() {
    static bool installed = false;
    if (installed) return;
    installed = true;

    // backtrace() loads the unwinder on its first call, which is not safe in a signal
    // handler: make that first call here.
    void* frame[1];
    backtrace(frame, 1);

    // A stack overflow must still be able to run the handler.
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        static char altStack[64 * 1024];
        stack_t ours{};
        ours.ss_sp = altStack;
        ours.ss_size = sizeof altStack;
        sigaltstack(&ours, nullptr);
    }

    for (int sig : FatalSignals) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0) continue;
        const bool hasDefault = !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_DFL;
        if (!hasDefault) continue;
        InstallFatal(sig);
    }
    for (int sig : EndRequests) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_sigaction != OnFatalSignal) continue;
        struct sigaction action {};
        action.sa_sigaction = OnEndRequest;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
    // A write to a closed pipe or socket (a log reader gone, the display's connection
    // lost) fails with EPIPE, where the caller reports it, instead of ending the game
    // without a word.
    struct sigaction pipeAction {};
    if (sigaction(SIGPIPE, nullptr, &pipeAction) == 0 && !(pipeAction.sa_flags & SA_SIGINFO) &&
        pipeAction.sa_handler == SIG_DFL)
        signal(SIGPIPE, SIG_IGN);

    std::set_terminate(OnTerminate);
    on_exit(OnExit, nullptr);
}

}  // namespace quorvel::sys
