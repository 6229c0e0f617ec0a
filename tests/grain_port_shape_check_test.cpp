// The refusals of a port shape, each naming the key at fault: every sample
// shape passes, and each fault below is found on its own key.
#include "grain/port_shape_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "port_shapes.h"

namespace tervol {
namespace {

using tervol_test::sample_shapes;
using tervol_test::shape_named;

TEST(port_shape_check, every_sample_shape_passes) {
  for (const auto& [name, shape] : sample_shapes()) EXPECT_FALSE(check_port_shape(shape).has_value()) << name;
  port_shape solid;
  solid.outer_diameter = 0.05;
  EXPECT_FALSE(check_port_shape(solid).has_value());
  // Fins whose corners come within a micrometre of the case.
  port_shape fins = shape_named("finocyl");
  fins.fin_length = std::sqrt(0.024 * 0.024 - 0.0015 * 0.0015) - 0.008 - 1e-6;
  EXPECT_FALSE(check_port_shape(fins).has_value());
}

TEST(port_shape_check, names_the_key_at_fault) {
  struct row {
    std::string shape;
    std::function<void(port_shape&)> fault;
    std::string key;
  };
  const std::vector<row> rows = {
      {"finocyl", [](port_shape& s) { s.outer_diameter = 0; }, "diametro_externo"},
      {"finocyl", [](port_shape& s) { s.core_diameter = 0; }, "diametro_alma"},
      {"finocyl", [](port_shape& s) { s.core_diameter = 0.048; }, "diametro_alma"},
      {"finocyl", [](port_shape& s) { s.fins = 0; }, "aletas"},
      {"finocyl", [](port_shape& s) { s.fins = 361; }, "aletas"},  // a typo of a handful
      {"finocyl", [](port_shape& s) { s.fin_width = 0; }, "largura_aleta"},
      {"finocyl", [](port_shape& s) { s.fin_length = -0.001; }, "comprimento_aleta"},
      {"finocyl", [](port_shape& s) { s.fin_length = 0.0161; }, "comprimento_aleta"},  // beyond the case
      {"finocyl invertido", [](port_shape& s) { s.fin_width = 0; }, "largura_aleta"},
      {"finocyl invertido", [](port_shape& s) { s.fin_length = 0.015; }, "comprimento_aleta"},  // to the axis
      {"estrela", [](port_shape& s) { s.points = 1; }, "pontas"},
      {"estrela", [](port_shape& s) { s.points = 2000000000; }, "pontas"},
      {"estrela", [](port_shape& s) { s.point_length = 0; }, "comprimento_ponta"},
      {"estrela", [](port_shape& s) { s.point_width = 0; }, "largura_ponta"},
      {"estrela", [](port_shape& s) { s.point_length = 0.0241; }, "comprimento_ponta"},
      {"estrela", [](port_shape& s) { s.point_width = 0.049; }, "largura_ponta"},
      {"lua", [](port_shape& s) { s.eccentricity = 0.0171; }, "excentricidade"},
      {"lua", [](port_shape& s) { s.eccentricity = -0.0171; }, "excentricidade"},
      {"fenda C", [](port_shape& s) { s.slot_width = 0; }, "largura_fenda"},
      {"fenda C", [](port_shape& s) { s.slot_width = 0.048; }, "largura_fenda"},
      {"fenda C", [](port_shape& s) { s.slot_offset = 0.024; }, "deslocamento_fenda"},
      {"fenda C", [](port_shape& s) { s.slot_offset = -0.024; }, "deslocamento_fenda"},
      {"D", [](port_shape& s) { s.slot_offset = 0.025; }, "deslocamento_fenda"},
      {"D", [](port_shape& s) { s.slot_offset = -0.024; }, "deslocamento_fenda"},
      {"X", [](port_shape& s) { s.slot_width = 0; }, "largura_fenda"},
      {"X", [](port_shape& s) { s.slot_length = 0; }, "comprimento_fenda"},
      {"X", [](port_shape& s) { s.slot_length = 0.0240; }, "comprimento_fenda"},
      {"tubo e haste", [](port_shape& s) { s.rod_diameter = 0; }, "diametro_haste"},
      {"tubo e haste", [](port_shape& s) { s.rod_diameter = 0.030; }, "diametro_haste"},
      {"tubo e haste", [](port_shape& s) { s.support_diameter = 0.014; }, "diametro_suporte"},
      {"tubo e haste", [](port_shape& s) { s.support_diameter = -0.001; }, "diametro_suporte"},
      {"contorno em seta", [](port_shape& s) { s.outline.resize(2); }, "contorno"},
      {"contorno em seta", [](port_shape& s) { s.outline[3] = {0.026, 0}; }, "contorno"},  // beyond the case
      // A bow tie crosses itself; a point on another edge touches it; a
      // repeated point; an edge that turns back along the one before.
      {"contorno em seta", [](port_shape& s) { s.outline = {{0, 0}, {0.01, 0.01}, {0.01, 0}, {0, 0.01}}; }, "contorno"},
      {"contorno em seta", [](port_shape& s) { s.outline = {{0, 0}, {0.01, 0}, {0.005, 0}, {0.005, 0.01}}; }, "contorno"},
      {"contorno em seta", [](port_shape& s) { s.outline = {{0, 0}, {0.01, 0}, {0.01, 0}, {0, 0.01}}; }, "contorno"},
      {"contorno em seta", [](port_shape& s) { s.outline = {{0, 0}, {0.01, 0}, {0.02, 0}}; }, "contorno"},
      {"contorno em seta",
       [](port_shape& s) { s.outline = {{0, 0}, {0.01, 0}, {0.01, 0.01}, {0.005, 0}, {0, 0.01}}; }, "contorno"},
  };
  for (const row& r : rows) {
    port_shape s = shape_named(r.shape);
    r.fault(s);
    const auto fault = check_port_shape(s);
    ASSERT_TRUE(fault.has_value()) << r.shape << " / " << r.key;
    EXPECT_EQ(fault->key, r.key) << r.shape << ": " << fault->reason;
    EXPECT_FALSE(fault->reason.empty());
  }
}

}  // namespace
}  // namespace tervol
