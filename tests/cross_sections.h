// The cross-sections every property test of a section and of a stack runs
// on: each kind of section a segment can hold, with the boundaries that
// burn: the circle with each of its boundaries burning or not, and each
// sample port shape (port_shapes.h) as its table answers behind the same
// interface. A new kind of section added here gets the tests of
// grain_cross_section_test.cpp and grain_stack_test.cpp.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "grain/cross_section.h"
#include "grain/grain.h"
#include "grain/port_section.h"
#include "port_shapes.h"

namespace tervol_test {

struct section_under_test {
  std::string name;
  tervol::cross_section section;
  unsigned lateral_faces;  // the segment_face bits of the boundaries it burns (face_port, face_outer)
  // Relative tolerance of a derivative taken by central differences against
  // the perimeter it should equal: the closed form's rounding, or a table's
  // interpolation.
  double tolerance;
};

inline std::vector<section_under_test> sections_under_test() {
  const auto circle = tervol::cross_section::circle;
  using tervol::face_outer;
  using tervol::face_port;
  std::vector<section_under_test> sections = {
      {"circle 50/20, port", circle(0.025, 0.01, true, false), face_port, 1e-7},
      {"circle 50/20, port and outside", circle(0.025, 0.01, true, true), face_port | face_outer, 1e-7},
      {"circle 50/20, outside", circle(0.025, 0.01, false, true), face_outer, 1e-7},
      {"circle 50/20, inhibited", circle(0.025, 0.01, false, false), 0, 1e-7},
      {"circle 50 solid, outside", circle(0.025, 0, true, true), face_outer, 1e-7},
      {"circle 50 solid, inhibited", circle(0.025, 0, false, false), 0, 1e-7},
      {"circle 60/20, port and outside", circle(0.03, 0.01, true, true), face_port | face_outer, 1e-7},
  };
  for (const named_shape& s : sample_shapes())
    sections.push_back(
        {s.name, tervol::shaped_cross_section(s.shape), face_port, 1e-6});
  return sections;
}

// A stack of one segment of `section`, `length` (m) long, burning on its
// section's boundaries and on the end faces `ends`, in a chamber of a fixed
// volume that holds it.
inline tervol::grain_state one_segment(const section_under_test& s, double length, unsigned ends) {
  return tervol::stack_setup({{s.section, length, s.lateral_faces | ends, 0}}, 1e-3);
}

// The stack with every segment at burned distance x (m): a step that burns
// nothing more.
inline tervol::grain_state at_depth(tervol::grain_state g, double x) {
  for (tervol::segment_state& s : g.segments) s.x = x;
  tervol::run_parameters p;
  p.time_step = 1e-3;
  tervol::grain_advance(g, p, {0, 0}, 1);
  return g;
}

}  // namespace tervol_test
