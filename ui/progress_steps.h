#pragma once
// The progress bars of the program count a computation in thousandths.
namespace stp::ui {

inline constexpr int kProgressSteps = 1000;

}  // namespace stp::ui
