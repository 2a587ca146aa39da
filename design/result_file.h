#pragma once
// The result file "erg.txt": created anew by a run, lines end with CR LF,
// texts written byte for byte (UTF-8, no byte-order mark). An RAII object, so
// every way out of a run closes it. Lines are gathered in blocks of 64 KiB
// before they go to the stream: a search trace writes millions of short
// lines. A terminal gets each line as it ends.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace stp {

// `"erg.txt" im Ordner "/home/anna/Dokumente"`: a file as the messages name it.
std::string FileInFolderText(const std::filesystem::path& path);

class ResultFile {
public:
    ResultFile() = default;
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;
    // Closes without reporting errors: only a run that already leaves with
    // an error of its own may leave the file to the destructor.
    ~ResultFile();

    // Creates the file (an existing one is emptied) without ever blocking.
    // Ends the run with a message that names the file, its folder and the
    // reason when it cannot be created, is a symbolic link, is neither a
    // regular file nor a character device (a named pipe, a socket), or is
    // being written by another run, which holds it locked while it is open:
    // that run's file is left untouched.
    void Create(const std::filesystem::path& path);
    bool IsOpen() const { return file_ != nullptr; }
    // Free space for the file on its disk; nothing for a device or when the
    // file is not open.
    std::optional<std::uint64_t> AvailableBytes() const;
    const std::filesystem::path& Path() const { return path_; }

    void Write(const std::string& text);
    void EndLine();
    void WriteLine(const std::string& text);
    // Flushes and closes; a failure ends the run with its message.
    void Close();

private:
    [[noreturn]] void Fail(const char* what, int error);
    // Hands the gathered text to the stream when a block is full, at every
    // line end on a terminal, and always when `now`.
    void Pass(bool line_ended, bool now = false);
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::string pending_;      // written, not yet handed to the stream
    bool each_line_ = false;   // a terminal
    bool regular_ = false;     // a file on disk, locked while open
};

}  // namespace stp
