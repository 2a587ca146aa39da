#include "design/result_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "design/run_error.h"

namespace stp {

namespace {
constexpr const char* kLineEnd = "\r\n";
constexpr const char* kCreateFailed = "Die Ergebnisdatei kann nicht angelegt werden:";
constexpr const char* kWriteFailed = "Fehler beim Schreiben der Ergebnisdatei";

// `"erg.txt" im Ordner "/home/anna/Dokumente"`: the name alone does not tell
// a user who started the program from a menu where to look.
std::string FileInFolder(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec) full = path;
    std::filesystem::path folder = full.parent_path();
    if (folder.empty()) folder = ".";
    std::string text = "\"";
    text += full.filename().string();
    text += "\" im Ordner \"";
    text += folder.string();
    text += '"';
    return text;
}

std::string FileMessage(const char* what, const std::filesystem::path& path, const std::string& reason) {
    return std::string(what) + " " + FileInFolder(path) + ": " + reason;
}
}  // namespace

std::string FileInFolderText(const std::filesystem::path& path) { return FileInFolder(path); }

namespace {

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

// The file is the program's own: a symbolic link in its place could send
// the results over any file the user may write, so it is named and left
// alone.
std::string LinkText(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    std::string text = "eine symbolische Verknüpfung";
    if (!ec) text += " auf \"" + target.string() + "\"";
    return text + ", keine gewöhnliche Datei";
}

constexpr const char* kLockedByAnotherRun =
    "eine andere Rechnung schreibt gerade in diese Datei; in einem Ordner rechnet immer nur eine";
}  // namespace

ResultFile::~ResultFile() {
    // Only a run that already leaves with its own error gets here with the
    // file open; every other end closes it through Close and reports. The
    // lines written before that error still reach the file.
    if (!file_) return;
    if (!pending_.empty()) (void)std::fwrite(pending_.data(), 1, pending_.size(), file_);
    std::fclose(file_);
}

void ResultFile::Fail(const char* what, int error) {
    // The file is closed before the error leaves the run; errors of that
    // close are ignored, the first error is the one the user sees.
    pending_.clear();
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    throw RunError(FileMessage(what, path_, std::strerror(error)));
}

namespace {
constexpr std::size_t kBlock = std::size_t{1} << 16;
}  // namespace

void ResultFile::Pass(bool line_ended, bool now) {
    if (!file_ || pending_.empty()) return;
    if (!now && pending_.size() < kBlock && !(line_ended && each_line_)) return;
    errno = 0;
    const bool written = std::fwrite(pending_.data(), 1, pending_.size(), file_) == pending_.size() &&
                         (!each_line_ || std::fflush(file_) == 0);
    pending_.clear();
    if (!written) Fail(kWriteFailed, errno ? errno : EIO);
}

void ResultFile::Create(const std::filesystem::path& path) {
    if (file_) Close();
    path_ = path;
    regular_ = false;
    pending_.clear();
    pending_.reserve(kBlock + 256);
    // Opened without blocking, so that a named pipe without a reader is
    // refused at once instead of holding the run; never through a symbolic
    // link; and not emptied before the lock below is held, so that a run
    // that must give way leaves the other run's file as it is.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        if (error == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            throw RunError(FileMessage(kCreateFailed, path_, LinkText(path)));
        // A pipe or socket without a reader: say what it is rather than "no such device".
        if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && !WritableKind(st.st_mode))
            throw RunError(FileMessage(kCreateFailed, path_, KindText(st.st_mode)));
        Fail(kCreateFailed, error ? error : EIO);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        Fail(kCreateFailed, error ? error : EIO);
    }
    if (!WritableKind(st.st_mode)) {
        ::close(fd);
        throw RunError(FileMessage(kCreateFailed, path_, KindText(st.st_mode)));
    }
    if (S_ISREG(st.st_mode)) {
        // One run at a time writes the file: the lock lasts as long as it is
        // open. A file system without locks (ENOLCK) is written all the same.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            throw RunError(FileMessage(kCreateFailed, path_, kLockedByAnotherRun));
        }
        if (::ftruncate(fd, 0) != 0) {
            const int error = errno;
            ::close(fd);
            Fail(kCreateFailed, error ? error : EIO);
        }
        regular_ = true;
    }
    // A file or device takes its writes as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 || !(file_ = ::fdopen(fd, "wb"))) {
        const int error = errno;
        ::close(fd);
        Fail(kCreateFailed, error ? error : EIO);
    }
    each_line_ = ::isatty(fd) == 1;
}

std::optional<std::uint64_t> ResultFile::AvailableBytes() const {
    if (!file_ || !regular_) return std::nullopt;
    struct statvfs fs {};
    if (::fstatvfs(::fileno(file_), &fs) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

void ResultFile::Write(const std::string& text) {
    if (!file_) return;
    pending_ += text;
    Pass(false);
}

void ResultFile::EndLine() {
    if (!file_) return;
    pending_ += kLineEnd;
    Pass(true);
}

void ResultFile::WriteLine(const std::string& text) {
    if (!file_) return;
    pending_ += text;
    pending_ += kLineEnd;
    Pass(true);
}

void ResultFile::Close() {
    if (!file_) return;
    Pass(true, true);
    std::FILE* f = file_;
    file_ = nullptr;
    errno = 0;
    const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    const int flush_error = errno;
    const bool closed = std::fclose(f) == 0;
    const int close_error = errno;
    if (!flushed || !closed)
        throw RunError(FileMessage(kWriteFailed, path_,
                                   std::strerror(!flushed ? (flush_error ? flush_error : EIO)
                                                          : (close_error ? close_error : EIO))));
}

}  // namespace stp
