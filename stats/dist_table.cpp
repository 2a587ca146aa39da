#include "stats/dist_table.h"

#include <algorithm>

namespace stp {

void DistTable::Resize(std::int64_t size) {
    if (size < 0) throw RangeError::TableSize(size);
    size_ = size;
    if (storage_.size() > static_cast<std::size_t>(size)) storage_.resize(static_cast<std::size_t>(size));
}

void DistTable::ThrowRange(std::int64_t index) const {
    throw RangeError::TableIndex(index, size_ - 1);
}

void DistTable::Grow(std::size_t needed) {
    std::size_t capacity = std::max<std::size_t>(needed, 2 * storage_.size());
    capacity = std::min<std::size_t>(capacity, static_cast<std::size_t>(size_));
    storage_.resize(capacity, 0.0);
}

}  // namespace stp
