#pragma once
// Work table of hypergeometric probabilities, indexed by a count of
// nonconforming items. Its logical size is N + 1 for the run's lot size; an
// index outside 0 … N throws RangeError (Kind::TableIndex).
//
// Storage grows only as far as the highest count actually written, so a lot
// of 10^8 items does not cost 800 MB per table: every measure touches only
// counts bounded by its sample sizes and acceptance numbers. Entries never
// written read as 0.0, as the entries of a freshly sized table would.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "stats/errors.h"

namespace stp {

class DistTable {
public:
    // Gives the table `size` logical entries (N + 1). Entries that survive
    // the resize keep their values.
    void Resize(std::int64_t size);
    std::int64_t Size() const { return size_; }
    // Highest index the table may hold (N); -1 for an empty table.
    std::int64_t LastIndex() const { return size_ - 1; }

    double Get(std::int64_t index) const {
        CheckIndex(index);
        return static_cast<std::size_t>(index) < storage_.size() ? storage_[static_cast<std::size_t>(index)] : 0.0;
    }
    void Set(std::int64_t index, double value) {
        CheckIndex(index);
        const auto i = static_cast<std::size_t>(index);
        if (i >= storage_.size()) {
            if (value == 0.0 && !std::signbit(value)) return;  // unwritten entries already read as 0.0
            Grow(i + 1);
        }
        storage_[i] = value;
    }
    // Bytes held, for the memory benchmarks.
    std::size_t CapacityBytes() const { return storage_.capacity() * sizeof(double); }

private:
    void CheckIndex(std::int64_t index) const {
        if (index < 0 || index >= size_) ThrowRange(index);
    }
    [[noreturn]] void ThrowRange(std::int64_t index) const;
    void Grow(std::size_t needed);

    std::int64_t size_ = 0;
    std::vector<double> storage_;
};

}  // namespace stp
