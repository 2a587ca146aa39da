#include "design/plan_list.h"

#include <algorithm>
#include <array>

namespace stp {

std::uint64_t PlanList::Add(const PlanSnapshot& plan) {
    const auto same = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const PlanListEntry& e) { return e.plan == plan; });
    PlanListEntry entry;
    if (same != entries_.end()) {
        entry = *same;
        entries_.erase(same);
    } else {
        entry.id = next_id_++;
        entry.plan = plan;
        entry.colour = FreeColour();
    }
    entry.checked = true;
    entries_.insert(entries_.begin(), entry);
    return entry.id;
}

bool PlanList::Remove(std::uint64_t id) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const PlanListEntry& e) { return e.id == id; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

bool PlanList::SetChecked(std::uint64_t id, bool checked) {
    for (PlanListEntry& e : entries_)
        if (e.id == id) {
            e.checked = checked;
            return true;
        }
    return false;
}

std::vector<PlanListEntry> PlanList::Checked() const {
    std::vector<PlanListEntry> out;
    for (const PlanListEntry& e : entries_)
        if (e.checked) out.push_back(e);
    return out;
}

const PlanListEntry* PlanList::Find(std::uint64_t id) const {
    for (const PlanListEntry& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

int PlanList::FreeColour() const {
    std::array<int, kPlanColours> used{};
    for (const PlanListEntry& e : entries_) ++used[static_cast<std::size_t>(e.colour)];
    return static_cast<int>(std::min_element(used.begin(), used.end()) - used.begin());
}

}  // namespace stp
