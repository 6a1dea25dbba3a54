// The match server as players start it: its own process, its command line, its signals.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/shell/ClientLib.h"

// posix_spawn does not inherit the environment by itself; it takes it as an argument.
extern char** environ;

namespace ch {
namespace {

namespace fs = std::filesystem;

// The executable sits at the top of the build tree, beside res/.
std::string serverBinary() {
    // The macro must not end in a slash: parent_path() of "build/res" is "build", but of
    // "build/res/" it is "build/res".
    return (fs::path(CROWNHEX_RES_DIR).parent_path() / "matchserver").string();
}

// Owns one child process and the read end of a pipe carrying its stdout and stderr. Output only
// accumulates, so waitFor() and port() search everything read since the start.
class ServerProcess {
  public:
    // A constructor cannot report failure, so a failed pipe or spawn leaves pid_ at -1; check
    // running() before anything else.
    explicit ServerProcess(std::vector<std::string> args) {
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, out[1], 2);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        args.insert(args.begin(), serverBinary());
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not change between here and the
        // spawn.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        // Only the read end stays open here, so a read reports end of file once the child's write
        // ends are gone.
        out_ = out[0];
    }
    ~ServerProcess() {
        // A reaped pid may be reused by another process, so it must not be signalled after
        // waitExit() has collected it.
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    bool running() const { return pid_ > 0; }
    // Reads output until a line holds text, at most timeoutMs.
    bool waitFor(const std::string& text, int timeoutMs = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // The whole buffer is searched each time, so a text split across two reads is still found.
        while (output_.find(text) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            // poll() takes a negative timeout as "wait forever", so a passed deadline has to
            // return first.
            if (left.count() <= 0) return false;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) != 1) return false;
            char buf[4096];
            const ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0) return output_.find(text) != std::string::npos;
            output_.append(buf, static_cast<size_t>(n));
        }
        return true;
    }
    // The port from "listening on HOST:PORT".
    int port() const {
        const std::string key = "listening on 127.0.0.1:";
        const size_t at = output_.find(key);
        // atoi stops at the last digit received: a line cut after "543" of "54321" gives 543.
        return at == std::string::npos ? 0 : std::atoi(output_.c_str() + at + key.size());
    }
    // Exit code, or -1 when it did not end within timeoutMs.
    int waitExit(int timeoutMs = 5000) {
        for (int waited = 0; waited <= timeoutMs; waited += 10) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                // Death by signal stays distinct from an exit: SIGTERM (15) gives 143.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    void signal(int sig) { ::kill(pid_, sig); }
    const std::string& output() const { return output_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string output_;
};

TEST(MatchServerProcess, ServesOnAFreePortAndStopsCleanlyOnSignal) {
    if (!Files::exists(serverBinary())) GTEST_SKIP() << "matchserver not built";
    // The pid keeps parallel runs apart. Both rounds share the file, so the second server opens
    // what the first left.
    const fs::path state =
        fs::temp_directory_path() / ("chmatch-proc-" + std::to_string(::getpid()) + ".db");
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        ServerProcess server({"--host", "127.0.0.1", "--port", "0", "--state", state.string()});
        ASSERT_TRUE(server.running());
        ASSERT_TRUE(server.waitFor("listening on 127.0.0.1:")) << server.output();
        ASSERT_TRUE(server.waitFor("\n"));
        ASSERT_GT(server.port(), 0);

        Log log;
        log.setEcho(false);
        ClientLib lib(log);
        std::vector<std::string> got;
        auto c =
            lib.newConnection("127.0.0.1", server.port(), [&](const std::string& m) { got.push_back(m); });
        ASSERT_TRUE(c->start());
        c->send("v1");
        for (int i = 0; i < 1000 && got.empty(); ++i) {
            lib.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Connection numbers start again with each process, so the second round expects "i1" too.
        EXPECT_EQ(got, (std::vector<std::string>{"i1"}));
        EXPECT_TRUE(server.waitFor("connection #1 from 127.0.0.1:"));

        server.signal(sig);
        // Zero means the signal was handled; its default action would give 143 or 130.
        EXPECT_EQ(server.waitExit(), 0);
        // Last words may still sit in the pipe after the exit; this reads them in.
        server.waitFor("stopped", 1000);
        EXPECT_NE(server.output().find("stopped"), std::string::npos) << server.output();
    }
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(state.string() + end);
}

TEST(MatchServerProcess, BadCommandLineIsRefused) {
    if (!Files::exists(serverBinary())) GTEST_SKIP() << "matchserver not built";
    // In turn: a port above 65535, trailing text after a number, an unknown option, an option
    // without its value.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--port", "70000"}, {"--port", "12x"}, {"--bogus", "1"}, {"--state"}}) {
        ServerProcess server(args);
        ASSERT_TRUE(server.running());
        EXPECT_EQ(server.waitExit(), 2) << args[0];
    }
}

}  // namespace
}  // namespace ch
