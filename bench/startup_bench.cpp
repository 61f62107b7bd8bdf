// Start-up: the time from starting the game's process to its first frame.
//  - headless: until the trace line of frame 0 arrives on a pipe (the trace
//    goes to a pipe, so this includes writing it out at exit);
//  - window: until the first frame has been presented, in a window on a
//    private Xvfb server; the game is run with qv_present_probe preloaded,
//    which reports that moment.
// Both are timed with CLOCK_MONOTONIC from just before posix_spawn.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Starts `args` with standard output on `out_fd` (or /dev/null when -1),
// standard error on /dev/null, `close_fd` closed in the child and `extra_env`
// added to the environment.
pid_t spawn(const std::vector<std::string>& args, int out_fd, int close_fd,
            const std::vector<std::string>& extra_env) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (out_fd >= 0)
        posix_spawn_file_actions_adddup2(&fa, out_fd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (close_fd >= 0) posix_spawn_file_actions_addclose(&fa, close_fd);

    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        env_text.emplace_back(*e);
    env_text.insert(env_text.end(), extra_env.begin(), extra_env.end());
    std::vector<char*> envp;
    for (std::string& e : env_text)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_text = args;
    std::vector<char*> argv;
    for (std::string& a : argv_text)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Reads one line from `fd` within `timeout_ms`; false on timeout or end of file.
bool read_line(int fd, std::string& line, int timeout_ms) {
    line.clear();
    const int64_t deadline = now_ns() + static_cast<int64_t>(timeout_ms) * 1000000LL;
    for (;;) {
        const auto left = static_cast<int>((deadline - now_ns()) / 1000000LL);
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, left) <= 0) return false;
        char c;
        if (read(fd, &c, 1) != 1) return false;
        if (c == '\n') return true;
        line += c;
    }
}

void drain(int fd) {
    char buf[65536];
    while (read(fd, buf, sizeof buf) > 0) {
    }
}

void BM_StartupHeadless(benchmark::State& state) {
    double exit_ms = 0;
    for (auto _ : state) {
        int p[2];
        if (pipe(p) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        const int64_t t0 = now_ns();
        const pid_t pid =
            spawn({QV_BINARY, "S", "--headless", "--seed", "1", "--frames", "0", "--trace", "-"},
                  p[1], p[0], {});
        close(p[1]);
        std::string line;
        bool found = false;
        while (pid > 0 && read_line(p[0], line, 10000))
            if (line.rfind("{\"frame\": 0,", 0) == 0) {
                found = true;
                break;
            }
        const int64_t t1 = now_ns();
        drain(p[0]);
        close(p[0]);
        int status = 0;
        if (pid > 0) waitpid(pid, &status, 0);
        exit_ms += static_cast<double>(now_ns() - t0) / 1e6;
        if (!found) {
            state.SkipWithError("no frame 0 in the trace");
            return;
        }
        state.SetIterationTime(static_cast<double>(t1 - t0) / 1e9);
    }
    state.counters["to_exit_ms"] = exit_ms / static_cast<double>(state.iterations());
    state.SetLabel("640x480, time to the frame 0 trace line");
}

// A private X server for the window runs.
struct Xvfb {
    pid_t pid = -1;
    std::string display;
};

Xvfb start_xvfb() {
    Xvfb x;
    int p[2];
    if (pipe(p) != 0) return x;
    x.pid = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(p[1]), "-screen", "0",
                   "1280x1024x24", "-nolisten", "tcp"},
                  -1, p[0], {});
    std::string line;
    if (x.pid > 0 && read_line(p[0], line, 10000) && !line.empty()) x.display = ":" + line;
    close(p[0]);
    close(p[1]);
    return x;
}

void stop_xvfb(Xvfb& x) {
    if (x.pid <= 0) return;
    kill(x.pid, SIGTERM);
    waitpid(x.pid, nullptr, 0);
    x.pid = -1;
}

void BM_StartupWindow(benchmark::State& state) {
    Xvfb x = start_xvfb();
    if (x.display.empty()) {
        stop_xvfb(x);
        state.SkipWithError("Xvfb did not start");
        return;
    }
    for (auto _ : state) {
        int p[2];
        if (pipe(p) != 0) {
            state.SkipWithError("pipe failed");
            break;
        }
        const int64_t t0 = now_ns();
        const pid_t pid = spawn({QV_BINARY, "S", "--seed", "1", "--frames", "1"}, -1, p[0],
                                {"DISPLAY=" + x.display, "LD_PRELOAD=" QV_PRESENT_PROBE,
                                 "QV_PRESENT_FD=" + std::to_string(p[1])});
        close(p[1]);
        std::string line;
        const bool presented = pid > 0 && read_line(p[0], line, 10000);
        close(p[0]);
        if (pid > 0) {
            kill(pid, SIGTERM); // the last picture of --frames stays up until asked to quit
            waitpid(pid, nullptr, 0);
        }
        if (!presented) {
            state.SkipWithError("no frame was presented");
            break;
        }
        state.SetIterationTime(static_cast<double>(std::strtoll(line.c_str(), nullptr, 10) - t0) /
                               1e9);
    }
    stop_xvfb(x);
    state.SetLabel("640x480 window on Xvfb, time to the first presented frame");
}

} // namespace

BENCHMARK(BM_StartupHeadless)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupWindow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
