#pragma once
// A history of lots as a CSV file: a header row naming the columns lot, N,
// defects1 and defects2 (in any order, without regard to case; defects2 may
// be left out where no lot took a second sample), then one lot per row.
// Fields are separated by commas, or by semicolons where the header uses
// them; a field may be quoted ("..." with "" for a quote); an empty
// defects2 means that no second sample was taken. Blank lines are skipped.
#include <istream>
#include <ostream>
#include <vector>

#include "design/switching_rules.h"

namespace stp {

// The lots of the file in order, each with its line. Throws HistoryError
// with the line and the reason for a file that is not such a table: no
// header, an unknown, missing or repeated column, a row with another number
// of fields, a count that is not a whole number, N below 1, a negative count.
std::vector<LotResult> ReadLotHistory(std::istream& in);

// Writes the lots with a header row, comma separated and with CR LF line
// ends, so that ReadLotHistory reads them back.
void WriteLotHistory(std::ostream& out, const std::vector<LotResult>& lots);

}  // namespace stp
