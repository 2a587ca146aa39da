// Where the chart window and the guide open: beside the main window and
// inside the screen's available area, on a table of screens and window
// positions. The windows themselves are opened on a wide screen in
// wide_screen_windows.cpp.
#include <QRect>
#include <QSize>
#include <gtest/gtest.h>
#include <ostream>

#include "ui/window_placement.h"

namespace stp::ui {
namespace {

struct PlaceCase {
    const char* what;
    QRect anchor;
    QSize preferred, minimum;
    QRect available;
    QRect expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.what; }

class Placement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, BesideTheAnchorInsideTheArea) {
    const PlaceCase& c = GetParam();
    const QRect placed = PlaceBeside(c.anchor, c.preferred, c.minimum, c.available);
    EXPECT_EQ(placed, c.expected) << "placed at " << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                  << placed.height();
    EXPECT_TRUE(c.available.contains(placed)) << "outside the available area";
}

const QRect kFullHd(0, 0, 1920, 1040);  // a task bar takes the last 40 rows
const QSize kPreferred(860, 600);
const QSize kLeast(480, 360);

INSTANTIATE_TEST_SUITE_P(
    Windows, Placement,
    ::testing::Values(
        // Room on the right: right of the anchor, 8 pixels apart, at its top.
        PlaceCase{"room on the right", {100, 200, 600, 450}, kPreferred, kLeast, kFullHd, {708, 200, 860, 600}},
        // None on the right, room on the left.
        PlaceCase{"room on the left", {1200, 100, 600, 450}, kPreferred, kLeast, kFullHd, {332, 100, 860, 600}},
        // Centred: neither side holds 860, the right one holds 654 of it.
        PlaceCase{"narrows beside a centred window", {662, 300, 596, 445}, kPreferred, kLeast, kFullHd,
                  {1266, 300, 654, 600}},
        // Narrowing goes to the wider side.
        PlaceCase{"narrows on the wider side", {800, 300, 596, 445}, kPreferred, kLeast, kFullHd,
                  {0, 300, 792, 600}},
        // A small screen: no side holds the least width; the window keeps
        // its width at the wider side's edge and overlaps the anchor.
        PlaceCase{"overlaps on a small screen", {150, 50, 596, 445}, kPreferred, kLeast, {0, 0, 1024, 740},
                  {164, 50, 860, 600}},
        // Larger than the area: clipped to it.
        PlaceCase{"clipped to the area", {102, 70, 596, 445}, kPreferred, kLeast, {0, 0, 800, 600},
                  {0, 0, 800, 600}},
        // Near the foot of the area: moved up until it fits.
        PlaceCase{"kept above the task bar", {100, 700, 600, 300}, kPreferred, kLeast, kFullHd,
                  {708, 440, 860, 600}},
        // An area that does not start at 0 (a second screen, a task bar on top).
        PlaceCase{"second screen", {2000, 10, 596, 445}, kPreferred, kLeast, {1920, 30, 1920, 1050},
                  {2604, 30, 860, 600}},
        // An anchor beyond the area's edge does not drag the window out.
        PlaceCase{"anchor beyond the edge", {-900, 100, 596, 445}, kPreferred, kLeast, kFullHd,
                  {0, 100, 860, 600}}));

}  // namespace
}  // namespace stp::ui
