#pragma once
// The result file "erg.txt": created anew by a run, lines end with CR LF,
// texts written byte for byte (UTF-8, no byte-order mark). An RAII object, so
// every way out of a run closes it.
#include <cstdio>
#include <filesystem>
#include <string>

namespace stp {

class ResultFile {
public:
    ResultFile() = default;
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;
    ~ResultFile();  // closes without reporting errors

    // Creates the file (an existing one is emptied). Ends the run with a
    // message that names the file, its folder and the reason when it cannot be
    // created.
    void Create(const std::filesystem::path& path);
    bool IsOpen() const { return file_ != nullptr; }

    void Write(const std::string& text);
    void EndLine();
    void WriteLine(const std::string& text) {
        Write(text);
        EndLine();
    }
    // Flushes and closes; a failure ends the run with its message.
    void Close();

private:
    [[noreturn]] void Fail(const char* what, int error);
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
};

}  // namespace stp
