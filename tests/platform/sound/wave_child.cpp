/*
 * Runs the current test's body in a fresh process of this same test program. In the parent, the
 * constructor makes a temporary folder, may write an OpenAL configuration that picks the wave
 * writer, and spawns the program limited to this one test. The child knows it is the child because
 * a variable names the folder, and it takes its folder and file from the environment. The two
 * processes talk only through that folder: the child's Skipped leaves a file there, which the
 * parent turns into a skip once the child has exited; otherwise the parent expects exit status 0.
 */
#include "platform/sound/wave_child.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/sound/wave_writer.h"

extern char** environ;

namespace quorvel::test {

namespace {
constexpr const char* kFolderVariable = "QUORVEL_WAVE_CHILD_FOLDER";
constexpr const char* kFileVariable = "QUORVEL_WAVE_CHILD_FILE";
}  // namespace

// In the child, the environment decides: `writer` and `file` are ignored, and folder and file are
// those the parent set.
WaveChild::WaveChild(bool writer, const std::string& file) {
    if (const char* folder = std::getenv(kFolderVariable)) {
        inChild_ = true;
        folder_ = folder;
        const char* written = std::getenv(kFileVariable);
        // With no file variable, File() is empty.
        file_ = written ? written : "";
        return;
    }
    owned_ = std::make_unique<TempFolder>();
    folder_ = owned_->str();
    // An empty `file` means mix.wav inside the folder owned here.
    file_ = file.empty() ? (owned_->path() / "mix.wav").string() : file;
    if (writer) owned_->Write("alsoft.conf", WaveWriterConfig(file_));
    RunChild(writer);
}

void WaveChild::RunChild(bool writer) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // For example "--gtest_filter=Suite.Name", so the child runs only this test.
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::vector<std::string> env = {std::string(kFolderVariable) + "=" + folder_,
                                    std::string(kFileVariable) + "=" + file_};
    if (writer) env.push_back("ALSOFT_CONF=" + (owned_->path() / "alsoft.conf").string());
    // The parent's own GTEST_ settings, such as sharding, are not passed on, so they cannot leave
    // the chosen test out. When writing, any inherited ALSOFT_CONF is dropped, so the child sees
    // only the one set above.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if ((!writer || entry.rfind("ALSOFT_CONF=", 0) != 0) && entry.rfind("GTEST_", 0) != 0)
            env.push_back(entry);
    }
    // The pointers point into `env`'s strings, which must stay alive and unchanged until the
    // spawn.
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filterArgument = filter;
    char* argv[] = {program.data(), filterArgument.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // GTEST_SKIP only returns from here. The child has already exited, so its folder is complete.
    if (std::filesystem::exists(owned_->path() / "skipped")) GTEST_SKIP() << owned_->Read("skipped");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the test's run in a process of its own failed (its report is above)";
}

void WaveChild::Skipped(const std::string& why) const {
    std::ofstream(std::filesystem::path(folder_) / "skipped") << why;
}

}  // namespace quorvel::test
