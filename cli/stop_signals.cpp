#include "cli/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace stp::cli {

namespace {

// The handler may only do what is safe in a signal handler: it notes the
// signal and writes one byte into a pipe, and a thread of the program reads
// it there and cancels the runs.
std::atomic<int> g_received{0};
std::atomic<int> g_pipe_write{-1};

constexpr char kSignalled = 's';
constexpr char kQuit = 'q';

void OnStopSignal(int signal) {
    int none = 0;
    if (!g_received.compare_exchange_strong(none, signal)) {
        // Asked twice: the user wants out now.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    const int saved = errno;
    const int fd = g_pipe_write.load();
    if (fd >= 0) (void)!::write(fd, &kSignalled, 1);
    errno = saved;
}

constexpr int kSignals[] = {SIGINT, SIGTERM};
struct sigaction g_previous[2];
int g_pipe[2] = {-1, -1};

}  // namespace

StopSignals::StopSignals() {
    g_received.store(0);
    if (::pipe2(g_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    g_pipe_write.store(g_pipe[1]);
    forwarder_ = std::thread([this] { Forward(); });
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i) {
        ::sigaction(kSignals[i], nullptr, &g_previous[i]);
        // A signal ignored by whoever started the program (a job in the
        // background of a script) stays ignored.
        if (g_previous[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &action, nullptr);
    }
}

StopSignals::~StopSignals() {
    for (int i = 0; i < 2; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    (void)!::write(g_pipe[1], &kQuit, 1);
    forwarder_.join();
    g_pipe_write.store(-1);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
}

int StopSignals::Received() const { return g_received.load(); }

void StopSignals::Forward() {
    for (;;) {
        char byte = 0;
        const ssize_t got = ::read(g_pipe[0], &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || byte == kQuit) return;
        std::lock_guard<std::mutex> lock(mutex_);
        for (RunControl* control : watched_) control->RequestCancel();
    }
}

StopSignals::Watch::Watch(StopSignals& signals, RunControl& control) : signals_(signals), control_(control) {
    std::lock_guard<std::mutex> lock(signals_.mutex_);
    signals_.watched_.push_back(&control_);
    if (signals_.Received()) control_.RequestCancel();
}

StopSignals::Watch::~Watch() {
    std::lock_guard<std::mutex> lock(signals_.mutex_);
    auto& watched = signals_.watched_;
    watched.erase(std::find(watched.begin(), watched.end(), &control_));
}

int StoppedStatus(int signal) { return 128 + signal; }

std::string SignalText(int signal) {
    if (signal == SIGINT) return "Signal SIGINT (Strg+C)";
    if (signal == SIGTERM) return "Signal SIGTERM";
    return "Signal " + std::to_string(signal);
}

}  // namespace stp::cli
