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

struct DesignTable {
    std::string header_error;  // the file as a whole cannot be read as a table
    std::vector<DesignRow> rows;
};

// Reads the table. The separator is a semicolon, a tab or a comma, whichever
// the header row uses (in that order); fields may be quoted ("..." with ""
// for a quote). Column names are matched without regard to case; empty
// fields and missing columns take the defaults of the prompts.
DesignTable ReadDesignTable(std::istream& in);

// Runs every good row on `threads` workers, each with a run state of its
// own that starts every row from the first-run defaults. `emit` receives the
// reports in the order of the rows, on the calling thread, as soon as all
// rows before them are done; `progress` (rows done, rows in all) too.
void RunDesignTable(const std::vector<DesignRow>& rows, unsigned threads, const RegionalSettings& regional,
                    const std::function<void(std::size_t index, const UnattendedReport& report)>& emit,
                    const std::function<void(std::size_t done, std::size_t total)>& progress = {});

}  // namespace stp::cli
