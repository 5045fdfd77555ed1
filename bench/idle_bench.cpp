// An idle program costs about no processor time: the real program runs on a pseudo-terminal
// of 80 x 25 and waits at its title screen for 10 seconds; the counters are its processor
// seconds (user and system, from the child's resource usage) and the bytes it sent while
// idle.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

constexpr int kIdleSeconds = 10;

// Reads what the program sends until the deadline; answers the bytes read.
size_t Drain(int fd, std::chrono::steady_clock::time_point deadline, std::string* seen) {
  size_t total = 0;
  char buffer[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return total;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, int(left.count())) <= 0) continue;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return total;
    total += size_t(n);
    if (seen) seen->append(buffer, size_t(n));
  }
}

void IdleAtTitle(benchmark::State& state) {
  for (auto _ : state) {
    int master = -1;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
      state.SkipWithError("forkpty failed");
      return;
    }
    if (pid == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("COLORTERM", "truecolor", 1);
      execl(TERMSHOW_BINARY, TERMSHOW_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
    // Up to the title screen, then the idle time.
    std::string start;
    const auto begin = std::chrono::steady_clock::now();
    while (start.find("Press any key") == std::string::npos &&
           std::chrono::steady_clock::now() - begin < std::chrono::seconds(10)) {
      if (Drain(master, std::chrono::steady_clock::now() + std::chrono::milliseconds(50), &start) ==
              0 &&
          waitpid(pid, nullptr, WNOHANG) == pid) {
        state.SkipWithError("the program ended before its title screen");
        close(master);
        return;
      }
    }
    const size_t idleBytes = Drain(
        master, std::chrono::steady_clock::now() + std::chrono::seconds(kIdleSeconds), nullptr);
    // Esc ends the title screen; once the list is up, Esc ends the program.
    const char esc = 0x1B;
    if (write(master, &esc, 1) != 1) state.SkipWithError("cannot type Esc");
    Drain(master, std::chrono::steady_clock::now() + std::chrono::milliseconds(300), nullptr);
    if (write(master, &esc, 1) != 1) state.SkipWithError("cannot type Esc");
    // The program ends after the key; it is killed if it does not within a few seconds.
    int status = 0;
    rusage usage{};
    const auto quitDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    pid_t ended = 0;
    while ((ended = wait4(pid, &status, WNOHANG, &usage)) == 0) {
      Drain(master, std::chrono::steady_clock::now() + std::chrono::milliseconds(20), nullptr);
      if (std::chrono::steady_clock::now() > quitDeadline) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
        state.SkipWithError("the program did not end after Esc");
        break;
      }
    }
    close(master);
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    state.counters["cpu_seconds"] = cpu;
    state.counters["idle_bytes_sent"] = double(idleBytes);
  }
}

BENCHMARK(IdleAtTitle)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
