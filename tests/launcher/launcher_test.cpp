#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_folder.h"
#include "support/wait.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A stand-in game that notes its argument count, runs for 30 seconds and notes its end:
// the launcher must end long before it does.
constexpr const char* kLongGame =
    "#!/bin/sh\n"
    "echo \"started $#\" >> \"$(dirname \"$0\")/ran.txt\"\n"
    "sleep 30\n"
    "echo ended >> \"$(dirname \"$0\")/ran.txt\"\n";

// Runs a copy of the built launcher in `folder` (inside `dir`) from another working
// folder, in a process group of its own that the game it starts joins; the group is
// killed when the test is done, so no stand-in outlives it.
class LauncherRun {
  public:
    explicit LauncherRun(const test::TempFolder& dir, const std::string& folder = ".")
        : dir_(dir), folder_(folder) {
        const fs::path launcher = dir.path() / folder / "Veltor";
        fs::copy_file(VELTOR_BINARY, launcher);
        start_ = Clock::now();
        pid_ = fork();
        if (pid_ == 0) {
            // Start from another working folder: the launcher must use its own folder.
            const std::string said = (dir.path() / "stderr.txt").string();
            const int err = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (setpgid(0, 0) != 0 || err < 0 || dup2(err, STDERR_FILENO) < 0 || chdir("/") != 0) _exit(127);
            execl(launcher.c_str(), launcher.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~LauncherRun() {
        if (pid_ > 0) kill(-pid_, SIGKILL);
        if (!ended_) waitpid(pid_, nullptr, 0);
    }
    LauncherRun(const LauncherRun&) = delete;
    LauncherRun& operator=(const LauncherRun&) = delete;

    // Waits for the launcher's end and checks that it ended well; seconds it ran.
    double End() {
        int status = 0;
        const bool ended = test::WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        ended_ = ended;
        if (!ended) {
            ADD_FAILURE() << "the launcher did not end within a minute";
            return seconds;
        }
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // Its end says why, as every end of the programs does.
        EXPECT_NE(dir_.Read("stderr.txt").find("Veltor: the launcher's work is done; ends with status 0"),
                  std::string::npos)
            << dir_.Read("stderr.txt");
        return seconds;
    }

    // What the stand-in game noted once it noted anything (it starts without waiting).
    std::string GameNotes() const {
        const std::string file = folder_ + "/ran.txt";
        test::WaitFor([&] { return !dir_.Read(file).empty(); });
        return dir_.Read(file);
    }

  private:
    const test::TempFolder& dir_;
    std::string folder_;
    Clock::time_point start_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

void WriteGame(const test::TempFolder& dir, const std::string& path, const char* script) {
    dir.Write(path, script);
    chmod((dir.path() / path).c_str(), 0755);
}

// The launcher starts the game once without arguments, waits its second and ends
// without waiting for the game: the stand-in is still running when it has ended.
TEST(Launcher, StartsTheGameOnceWithoutArgumentsAndEndsAfterItsSecondWithoutWaitingForTheGame) {
    test::TempFolder dir;
    WriteGame(dir, "quorvel", kLongGame);
    LauncherRun run(dir);
    const double seconds = run.End();
    EXPECT_GE(seconds, 0.95) << "the launcher waits a second before it ends";
    EXPECT_EQ(run.GameNotes(), "started 0\n") << "the game ran once, without arguments, and runs on";
}

TEST(Launcher, EndsAfterItsSecondWithoutAGame) {
    test::TempFolder dir;
    LauncherRun run(dir);
    EXPECT_GE(run.End(), 0.95);
}

TEST(Launcher, FolderWithSpacesWorks) {
    test::TempFolder dir;
    fs::create_directories(dir.path() / "my games");
    WriteGame(dir, "my games/quorvel", kLongGame);
    LauncherRun run(dir, "my games");
    run.End();
    EXPECT_EQ(run.GameNotes(), "started 0\n");
}

}  // namespace
}  // namespace quorvel
