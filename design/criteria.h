#pragma once
// The design criteria beside the two-point design ("Optimaler Plan"): the
// rectifying plans with the smallest average total inspection for a lot
// tolerance (LTPD) or an AOQL limit, the smallest sample for a prescribed
// acceptance number, and the double plan of the best faktor 1 … 5 for the
// two design points. A run of CalcMode::Criterion designs the plan of the
// criterion chosen in CriterionParameters.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "design/run_kinds.h"
#include "stats/plan.h"

namespace stp {

enum class Criterion : std::int32_t {
    Ltpd = 1,        // L(pt) ≤ beta, smallest ATI(pbar)
    Aoql = 2,        // AOQL ≤ limit, smallest ATI(pbar)
    FixedC = 3,      // prescribed acceptance number, smallest sample with L(pbeta) ≤ beta
    BestFaktor = 4,  // the double plan search for faktor 1 … 5, smallest ASN at palpha
};

// The factors over which "the best faktor" is taken.
inline constexpr std::int32_t kFaktorFrom = 1;
inline constexpr std::int32_t kFaktorTo = 5;

// The criterion and the values that only the criteria ask, kept from run to
// run and offered as the prompts' defaults. N, palpha, pbeta, alpha and
// beta are the design parameters of every run.
struct CriterionParameters {
    Criterion criterion = Criterion::Ltpd;
    // Double plans of the LTPD and AOQL plans: the best over faktor 1 … 5
    // instead of one faktor asked.
    bool best_faktor = false;
    double pt = 0.04;    // lot tolerance fraction nonconforming
    double pbar = 0.01;  // process average, where the ATI is taken
    double aoql = 0.02;  // AOQL limit
    std::int32_t c = 0;  // prescribed acceptance number
};

// One factor of the best-faktor criterion: the plan that the double plan
// search finds for it, and its average sample number (the effort without
// curtailed inspection) and OC at both points.
struct FaktorPlan {
    std::int32_t faktor = 1;
    std::optional<DoublePlan> plan;
    double asn_palpha = 0.0, asn_pbeta = 0.0;
    double L_palpha = 0.0, L_pbeta = 0.0;
};

// What a criterion run found, with the values it reports.
struct CriterionOutcome {
    Criterion criterion = Criterion::Ltpd;
    PlanKind kind = PlanKind::Single;
    bool best_faktor = false;
    std::int32_t faktor = 1;  // of the double plan found (or asked)
    bool found = false;
    SinglePlan single;
    DoublePlan dbl;
    // Of the plan found, as the criterion needs them.
    std::optional<double> ati_pbar;           // LTPD, AOQL
    std::optional<double> L_pt;               // LTPD
    std::optional<double> L_palpha, L_pbeta;  // prescribed c, best faktor
    std::optional<double> asn_palpha, asn_pbeta;  // double plans of prescribed c, best faktor
    double aoql = 0.0, aoql_p = 0.0;
    // Best faktor: every factor's plan, and which one is marked.
    std::vector<FaktorPlan> faktors;
    std::optional<std::size_t> best_row;
};

// What the program keeps of the criteria from run to run.
struct CriterionState {
    CriterionParameters values;
    std::int32_t faktor = 1;  // asked in every run of a double plan, from 1
    std::optional<CriterionOutcome> outcome;  // of the last criterion run that finished
};

// "ltpd", "aoql", "fixed-c", "best-faktor" as the command line names them.
std::string CriterionName(Criterion criterion);
std::optional<Criterion> CriterionOfName(const std::string& name);

}  // namespace stp
