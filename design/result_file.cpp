#include "design/result_file.h"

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

std::string FileMessage(const char* what, const std::filesystem::path& path, int error) {
    return std::string(what) + " " + FileInFolder(path) + ": " + std::strerror(error);
}
}  // namespace

ResultFile::~ResultFile() {
    if (file_) std::fclose(file_);  // a run that fails already reports its own error
}

void ResultFile::Fail(const char* what, int error) {
    // The file is closed before the error leaves the run; errors of that
    // close are ignored, the first error is the one the user sees.
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    throw RunError(FileMessage(what, path_, error));
}

void ResultFile::Create(const std::filesystem::path& path) {
    if (file_) Close();
    path_ = path;
    errno = 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) Fail(kCreateFailed, errno ? errno : EIO);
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
        throw RunError(FileMessage(kWriteFailed, path_,
                                   !flushed ? (flush_error ? flush_error : EIO) : (close_error ? close_error : EIO)));
}

}  // namespace stp
