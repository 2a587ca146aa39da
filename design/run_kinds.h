#pragma once
// The three choices that shape a calculation run: the plan kind and the
// print level (the window's radio menus) and the mode (its "Rechnung"
// command). The values are the tags the menus carry.
#include <cstdint>

namespace stp {

enum class PlanKind : std::int32_t { Single = 1, Double = 2 };

// What a run writes to "erg.txt": nothing, the result blocks with the first
// line of each size search, or every line of the searches.
enum class PrintLevel : std::int32_t { None = 1, Brief = 2, Full = 3 };

enum class CalcMode : std::int32_t {
    OptimalPlan = 1,       // "Optimaler Plan": search the plan for the two design points
    IndividualValues = 2,  // "Einzelwerte": OC values, efforts and AOQL of an entered plan
    FunctionTables = 3,    // "Funktionen": OC, AOQ and efforts over a grid of lot qualities
    Criterion = 4,         // a design criterion (design/criteria.h): LTPD, AOQL, prescribed c, best faktor
};

}  // namespace stp
