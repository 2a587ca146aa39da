#pragma once
// The errors of the numerical core. Each carries the values that caused it
// and no text for the user: design/ composes the message that a run shows
// (see design/run_error.h). what() gives a short English tag for logs.
#include <cstdint>
#include <exception>

namespace stp {

class StatsError : public std::exception {};

// A count outside what the computation can hold.
class RangeError : public StatsError {
public:
    enum class Kind {
        TableIndex,   // index outside the work table 0 … last
        TableSize,    // a negative table size (value)
        DefectCount,  // N·p (product) does not fit a signed 32-bit count
    };
    static RangeError TableIndex(std::int64_t index, std::int64_t last) { return {Kind::TableIndex, index, last, 0}; }
    static RangeError TableSize(std::int64_t size) { return {Kind::TableSize, size, 0, 0}; }
    static RangeError DefectCount(long double product) { return {Kind::DefectCount, 0, 0, product}; }

    Kind kind;
    std::int64_t value;   // the index or the size
    std::int64_t last;    // TableIndex: the highest index of the table
    long double product;  // DefectCount: N·p in extended precision

    const char* what() const noexcept override { return "range error"; }

private:
    RangeError(Kind k, std::int64_t v, std::int64_t l, long double p) : kind(k), value(v), last(l), product(p) {}
};

// A 32-bit count whose sum or difference leaves the signed 32-bit range, or
// a support bound beyond it. `left` `op` `right` is the operation.
class OverflowError : public StatsError {
public:
    OverflowError(std::int64_t left_, char op_, std::int64_t right_) : left(left_), op(op_), right(right_) {}
    std::int64_t left;
    char op;  // '+' or '-'
    std::int64_t right;
    const char* what() const noexcept override { return "arithmetic overflow"; }
};

// A divisor that is zero; `divisor` names the quantity ("N - x", "n - c + 1", "N - n1").
class DivisionByZeroError : public StatsError {
public:
    explicit DivisionByZeroError(const char* divisor_) : divisor(divisor_) {}
    const char* divisor;
    const char* what() const noexcept override { return "division by zero"; }
};

}  // namespace stp
