#pragma once
// "table FILE.csv": one design per row (columns named in a header row: plan,
// palpha, pbeta, alpha, beta, N, faktor), each searched for its optimal plan
// as "Optimaler Plan" at "kein Druck" would, rows in parallel.
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "design/regional.h"
#include "design/unattended_run.h"

namespace stp::cli {

struct DesignRow {
    std::int64_t line = 0;  // line of the file where the row starts, the header being line 1
    UnattendedRequest request;
    std::string error;      // why the row cannot be run; empty for a good row
};

// How the table is written, as a spreadsheet saves it: the separator of its
// fields and its decimal mark. The result table is written the same way.
struct TableDialect {
    char separator = ',';
    bool decimal_comma = false;
};

struct DesignTable {
    std::string header_error;  // the file as a whole cannot be read as a table
    std::vector<DesignRow> rows;
    TableDialect dialect;
    bool model_column = false;  // the header names a model column
    bool criteria = false;      // the table has a "criterion" column
};

// Reads the table. The separator is a semicolon, a tab or a comma, whichever
// the header row uses (in that order); fields may be quoted ("..." with ""
// for a quote). Column names are matched without regard to case; empty
// fields and missing columns take the defaults of the prompts. A row of
// nothing but separators and blanks, as a spreadsheet saves the empty rows
// below a table, is no design. The decimal mark is the comma where the
// numbers of a semicolon or tab table use one (and, for a semicolon table
// without any decimals, as a spreadsheet of a comma region writes it), the
// point otherwise; the values take both. A column "model" (hypergeometric,
// binomial, poisson) chooses each row's model; an empty field or no such
// column takes `model`.
DesignTable ReadDesignTable(std::istream& in, Model model = Model::Hypergeometric);

class StopSignals;

// How a table ends before its last row, and what it says about its threads.
struct TableStop {
    // A signal cancels the rows under way, starts no more, and the rows
    // finished before the first unfinished one are the last emitted.
    StopSignals* signals = nullptr;
    // Asked after each emitted row: true when the output cannot be written
    // any more; no more rows are started then and none emitted.
    std::function<bool()> output_failed;
    // Told when not every worker could be started ("Nur 3 von 8
    // Rechenthreads gestartet: …"); the table goes on with those that were,
    // or on the calling thread.
    std::function<void(const std::string&)> notice;
};

// Runs every good row on `threads` workers, each with a run state of its
// own that starts every row from the first-run defaults. `emit` receives the
// reports in the order of the rows, on the calling thread, as soon as all
// rows before them are done; `progress` (rows done, rows in all) too.
// Returns the number of rows emitted.
std::size_t RunDesignTable(const std::vector<DesignRow>& rows, unsigned threads, const RegionalSettings& regional,
                           const std::function<void(std::size_t index, const UnattendedReport& report)>& emit,
                           const std::function<void(std::size_t done, std::size_t total)>& progress = {},
                           const TableStop& stop = {});

}  // namespace stp::cli
