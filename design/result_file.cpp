#include "design/result_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "stats/run_error.h"

namespace stp {

namespace {
constexpr const char* kLineEnd = "\r\n";
constexpr const char* kCannotCreate = "Die Ergebnisdatei kann nicht angelegt werden:";
constexpr const char* kWriteFailed = "Fehler beim Schreiben der Ergebnisdatei";

// Results go to a file on disk or to a character device (/dev/null, a
// terminal). Anything else is refused: a named pipe waits for its reader as
// long as it likes, and neither "Abbrechen" nor closing the window reaches a
// run that waits there.
bool WritableKind(mode_t mode) { return S_ISREG(mode) || S_ISCHR(mode); }

const char* KindText(mode_t mode) {
    if (S_ISFIFO(mode)) return "eine benannte Pipe (FIFO), keine gewöhnliche Datei";
    if (S_ISSOCK(mode)) return "ein Socket, keine gewöhnliche Datei";
    if (S_ISBLK(mode)) return "ein Blockgerät, keine gewöhnliche Datei";
    return "keine gewöhnliche Datei";
}
}  // namespace

ResultFile::~ResultFile() {
    // Only a run that already leaves with its own error gets here with the
    // file open; every other end closes it through Close and reports.
    if (file_) std::fclose(file_);
}

std::string ResultFile::Text(const char* what, const std::string& reason) const {
    return std::string(what) + " \"" + path_.string() + "\": " + reason;
}

void ResultFile::Fail(const char* what, int error) {
    // The file is closed before the error leaves the run; errors of that
    // close are ignored, the first error is the one the user sees.
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    throw RunError(Text(what, std::strerror(error)));
}

void ResultFile::Create(const std::filesystem::path& path) {
    if (file_) Close();
    path_ = path;
    // Opened without blocking, so that a named pipe without a reader is
    // refused at once instead of holding the run.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        // A pipe or socket without a reader: say what it is rather than "no such device".
        struct stat st {};
        if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && !WritableKind(st.st_mode))
            throw RunError(Text(kCannotCreate, KindText(st.st_mode)));
        Fail(kCannotCreate, error ? error : EIO);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        Fail(kCannotCreate, error ? error : EIO);
    }
    if (!WritableKind(st.st_mode)) {
        ::close(fd);
        throw RunError(Text(kCannotCreate, KindText(st.st_mode)));
    }
    // A file or device takes its writes as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 || !(file_ = ::fdopen(fd, "wb"))) {
        const int error = errno;
        ::close(fd);
        Fail(kCannotCreate, error ? error : EIO);
    }
}

void ResultFile::Write(const std::string& text) {
    if (!file_) return;
    errno = 0;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        Fail(kWriteFailed, errno ? errno : EIO);
}

void ResultFile::EndLine() { Write(kLineEnd); }

void ResultFile::Close() {
    if (!file_) return;
    std::FILE* f = file_;
    file_ = nullptr;
    errno = 0;
    const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    const int flush_error = errno;
    const bool closed = std::fclose(f) == 0;
    const int close_error = errno;
    if (!flushed || !closed)
        throw RunError(Text(kWriteFailed, std::strerror(!flushed ? (flush_error ? flush_error : EIO)
                                                                 : (close_error ? close_error : EIO))));
}

}  // namespace stp
