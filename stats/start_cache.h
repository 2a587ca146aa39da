#pragma once
// Start values of probability ranges kept for reuse. The double plan search
// evaluates the OC at one first sample size for many acceptance numbers, and
// every evaluation rebuilds the same second-sample distributions: each start
// value is a product over the whole sample. A start depends on (N, D, n,
// first) alone, so a kept one has the bits of a rebuilt one.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace stp::detail {

struct StartKey {
    std::int64_t N, D, n, first;
    bool operator==(const StartKey&) const = default;
};

struct StartKeyHash {
    std::size_t operator()(const StartKey& k) const {
        std::uint64_t h = 0x9e3779b97f4a7c15ull;
        for (std::int64_t v : {k.N, k.D, k.n, k.first}) {
            h ^= static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        }
        return static_cast<std::size_t>(h);
    }
};

// A start value as the kernel carries it: mantissa and power of two.
struct KeptStart {
    double m = 0.0;
    std::int64_t e = 0;
};

class StartCache {
public:
    // Samples below this size rebuild their start faster than a lookup.
    static constexpr std::int64_t kWorthKeeping = 64;

    const KeptStart* Find(const StartKey& key) const {
        const auto it = starts_.find(key);
        return it == starts_.end() ? nullptr : &it->second;
    }
    void Keep(const StartKey& key, KeptStart start) {
        // bounded: a search that has moved on does not come back to old sizes
        if (starts_.size() >= kLimit) starts_.clear();
        starts_.emplace(key, start);
    }
    std::size_t Size() const { return starts_.size(); }

private:
    static constexpr std::size_t kLimit = std::size_t{1} << 18;
    std::unordered_map<StartKey, KeptStart, StartKeyHash> starts_;
};

// Running sums of probability ranges that start at 0, kept for reuse. The
// double plan search asks for P(Y ≤ c3 − k) of the same second samples
// again and again, with c3 one larger each time; a kept range is extended
// by the very steps that would rebuild it, so its sums have the same bits.
struct SummedRange {
    std::int64_t lo = 0;            // the first count with a probability
    KeptStart term;                 // the probability of the last count summed
    std::vector<KeptStart> sums;    // sums[i]: the sum over lo … lo + i
};

class SumCache {
public:
    SummedRange* Find(const StartKey& key) {
        const auto it = ranges_.find(key);
        return it == ranges_.end() ? nullptr : &it->second;
    }
    SummedRange& Add(const StartKey& key) {
        // bounded: a search that has moved on does not come back to old sizes
        if (kept_ >= kLimit) {
            ranges_.clear();
            kept_ = 0;
        }
        return ranges_[key];
    }
    // Counts the sums a range grew by, for the bound.
    void Grew(std::size_t count) { kept_ += count; }

private:
    static constexpr std::size_t kLimit = std::size_t{1} << 20;
    std::unordered_map<StartKey, SummedRange, StartKeyHash> ranges_;
    std::size_t kept_ = 0;
};

}  // namespace stp::detail
