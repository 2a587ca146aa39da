#pragma once
// The text of a table the user gives on the command line: a regular file,
// or standard input for "-". Read whole but within bounds, so that neither a
// device (/dev/zero), a named pipe without end, a directory nor a file of
// gigabytes holds the command or its memory: a line may be 1 MiB long, the
// table 64 MiB.
#include <cstdint>
#include <string>

namespace stp::cli {

inline constexpr std::size_t kMaxTableLine = std::size_t{1} << 20;
inline constexpr std::size_t kMaxTableSize = std::size_t{64} << 20;

struct TableInput {
    enum class Outcome {
        Read,         // `text` holds the table
        Unreadable,   // it cannot be opened or read, or is no regular file
        TooLarge,     // a line or the whole beyond the bounds
    };
    Outcome outcome = Outcome::Read;
    std::string text;
    // Why it was not read, without the file's name: "Is a directory",
    // "ein Ordner, keine gewöhnliche Datei …", "Zeile 3 ist länger als 1 MiB".
    std::string reason;
    std::int64_t line = 0;  // the line too long, 0 when the whole is
};

// Reads `path`, or standard input when `path` is "-".
TableInput ReadTableInput(const std::string& path);

}  // namespace stp::cli
