#pragma once
// The result file "erg.txt": created anew by a run, lines end with CR LF,
// texts written byte for byte (UTF-8, no byte-order mark). An RAII object, so
// every way out of a run closes it. Lines are gathered in blocks of 64 KiB
// before they go to the stream: a search trace writes millions of short
// lines. A terminal gets each line as it ends.
#include <cstdio>
#include <filesystem>
#include <string>

namespace stp {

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
    // reason when it cannot be created or is neither a regular file nor a
    // character device (a named pipe, a socket).
    void Create(const std::filesystem::path& path);
    bool IsOpen() const { return file_ != nullptr; }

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
};

}  // namespace stp
