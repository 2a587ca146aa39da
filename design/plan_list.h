#pragma once
// The plans that runs found or evaluated, newest first, each with the check
// box that draws it and the colour it keeps in every chart. The list lives
// as long as the program.
#include <cstdint>
#include <vector>

#include "design/plan_snapshot.h"

namespace stp {

// Colours a plan can take; the charts hold a palette of this many.
inline constexpr int kPlanColours = 8;

struct PlanListEntry {
    std::uint64_t id = 0;  // unique for the life of the list
    PlanSnapshot plan;
    bool checked = true;
    int colour = 0;  // 0 … kPlanColours − 1
};

class PlanList {
public:
    // Puts `plan` at the top, checked; the others keep their check boxes. A
    // plan already in the list moves to the top with its colour instead.
    // Returns the entry's id.
    std::uint64_t Add(const PlanSnapshot& plan);
    // False when no entry has this id.
    bool Remove(std::uint64_t id);
    bool SetChecked(std::uint64_t id, bool checked);

    const std::vector<PlanListEntry>& Entries() const { return entries_; }
    // The checked entries, newest first.
    std::vector<PlanListEntry> Checked() const;
    const PlanListEntry* Find(std::uint64_t id) const;

private:
    // The first colour no entry has, else the one the fewest have.
    int FreeColour() const;

    std::vector<PlanListEntry> entries_;
    std::uint64_t next_id_ = 1;
};

}  // namespace stp
