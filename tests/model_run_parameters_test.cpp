// The plain records of a run: the constant pi the geometry uses, and the
// numbering of the fields and the grain types that the parameter file holds.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "model/run_parameters.h"

namespace tervol {
namespace {

// The areas and volumes were taken with pi = acos(-1); std::numbers::pi must
// be the very same double, or every printed figure would move.
TEST(run_constants, pi_is_the_arc_cosine_of_minus_one) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(std::numbers::pi), std::bit_cast<std::uint64_t>(std::acos(-1.0)));
  EXPECT_EQ(std::numbers::pi, 0x1.921fb54442d18p+1);
}

TEST(run_constants_of, the_throat_area_of_the_throat_diameter) {
  run_parameters p;
  p.throat_diameter = 0.01;
  const run_constants c = run_constants_of(p);
  EXPECT_DOUBLE_EQ(c.throat_area, 7.853981633974483e-05);  // pi (0.01 m)^2 / 4
  EXPECT_EQ(c.g0, 9.80665);
}

TEST(run_parameters, fields_and_grain_types_are_numbered_as_the_file_holds_them) {
  EXPECT_EQ(static_cast<int>(parameter_field::title), 1);
  EXPECT_EQ(static_cast<int>(parameter_field::activation_rate), 8);
  EXPECT_EQ(static_cast<int>(parameter_field::prop), parameter_field_count);
  run_parameters p;
  p.line_of[parameter_field::time_step] = 17;
  EXPECT_EQ(p.line_of.line[16], 17);

  p.grain_type = 6;
  EXPECT_EQ(kind_of_grain(p), grain_kind::tube_port_ends);
  p.grain_type = 10;
  EXPECT_EQ(kind_of_grain(p), grain_kind::cone_plug);
  p.grain_type = 11;  // no type of the ten: kept as it is
  EXPECT_EQ(static_cast<std::int32_t>(kind_of_grain(p)), 11);
}

}  // namespace
}  // namespace tervol
