#include "cli/table_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace stp::cli {

namespace {

constexpr const char* kStandardInput = "-";

std::string KindText(mode_t mode) {
    const char* what = S_ISDIR(mode)    ? "ein Ordner"
                       : S_ISFIFO(mode) ? "eine benannte Pipe (FIFO)"
                       : S_ISCHR(mode)  ? "ein zeichenorientiertes Gerät"
                       : S_ISBLK(mode)  ? "ein Blockgerät"
                       : S_ISSOCK(mode) ? "ein Socket"
                                        : "etwas anderes";
    return std::string(what) + ", keine gewöhnliche Datei (die Standardeingabe liest \"-\")";
}

TableInput Unreadable(std::string reason) {
    TableInput in;
    in.outcome = TableInput::Outcome::Unreadable;
    in.reason = std::move(reason);
    return in;
}

TableInput TooLarge(std::int64_t line) {
    TableInput in;
    in.outcome = TableInput::Outcome::TooLarge;
    in.line = line;
    in.reason = line > 0 ? "Zeile " + std::to_string(line) + " ist länger als 1 MiB"
                         : "die Tabelle ist größer als 64 MiB";
    return in;
}

// Reads to the end, stopping as soon as a bound is passed.
TableInput ReadBounded(int fd) {
    TableInput in;
    std::size_t line_length = 0;
    std::int64_t line = 1;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Unreadable(std::strerror(errno));
        }
        if (got == 0) return in;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                ++line;
                line_length = 0;
            } else if (++line_length > kMaxTableLine) {
                return TooLarge(line);
            }
        }
        if (in.text.size() + static_cast<std::size_t>(got) > kMaxTableSize) return TooLarge(0);
        in.text.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

TableInput ReadTableInput(const std::string& path) {
    if (path == kStandardInput) return ReadBounded(STDIN_FILENO);
    // Opened without blocking: a named pipe without a writer would wait.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Unreadable(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return Unreadable(std::strerror(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Unreadable(KindText(st.st_mode));
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxTableSize) {
        ::close(fd);
        return TooLarge(0);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    TableInput in = ReadBounded(fd);
    ::close(fd);
    return in;
}

}  // namespace stp::cli
