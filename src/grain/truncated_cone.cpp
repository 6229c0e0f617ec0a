// Truncated-cone port grains (types 8, 9, 10): a cylinder of outer radius Re and
// length L whose port widens from Rmin at one end to Rmax at the other. Type 8
// burns on the cone only, type 9 also on both end faces, type 10 on the cone and
// the wide end, with a solid plug of length plug_length closing the narrow end.
//
// The free volume of these formulas does not grow at Ab times the burn rate:
// the cone's radii grow by x although its surface recedes by x along its
// normal (the slant area against the axial one), and types 9 and 10 build
// the volume of each step from end slabs apart from the cone. Kept as they
// are; the runs of the cone grains stand on them.
#include <cmath>
#include <numbers>
#include <utility>

#include "grain/families.h"

namespace tervol {

namespace {

using std::numbers::pi;

// Frustum lateral area with end radii a, b and height h.
double frustum_side_area(double a, double b, double h) { return pi * (a + b) * std::sqrt(square(h) + square(a - b)); }

// End slab of this step, for an end whose port radius moved from R_old to R_new
// while its face receded by r * dt; the factors are taken as pi * r * dt.
double end_slab(double r, double dt, double Re, double R_old, double R_new) {
  return pi * r * dt * (square(Re) - square(R_old) - (square(R_new) + R_new * R_old + square(R_old)) / 3);
}

}  // namespace

void cone_port_only(grain_state& g, const run_parameters& params, double dx) {
  const double L = params.grain_length;
  const double Re = g.Re;
  g.Rmin = g.Rmin + dx;
  g.Rmax = g.Rmax + dx;
  if (g.Rmax <= Re) {
    g.Ab = frustum_side_area(g.Rmin, g.Rmax, L);
    g.free_volume = frustum_volume(g.Rmin, g.Rmax, L);
  } else if (g.Rmin <= Re) {
    // The wide end has reached Re: only cone_length of the cone is left.
    g.cone_length = 2 * L * (Re - g.Rmin) / (params.cone_diameter_2 - params.cone_diameter_1);
    g.Ab = frustum_side_area(g.Rmin, Re, g.cone_length);
    g.free_volume = frustum_volume(g.Rmin, Re, g.cone_length) + pi * square(Re) * (L - g.cone_length);
  } else {
    g.Ab = 0;
    g.free_volume = pi * L * square(Re);
  }
}

void cone_and_both_ends(grain_state& g, const run_parameters& params, double r, double dx) {
  const double L = params.grain_length;
  const double Re = g.Re;
  const double x = g.x;
  const double dt = params.time_step;
  const double D2_D1 = params.cone_diameter_2 - params.cone_diameter_1;
  const double s = D2_D1 / (2 * L);  // cone slope

  if (Re >= g.Rmax) {
    // Each end face recedes by dx, moving the port's end radii along the cone.
    const double Rmin_old = g.Rmin;
    const double Rmax_old = g.Rmax;
    g.Rmin = g.Rmin + s * dx;
    g.Rmax = g.Rmax - s * dx;
    g.Ab = pi * (square(Re) - square(g.Rmax)) + pi * (square(Re) - square(g.Rmin));
    g.free_volume = end_slab(r, dt, Re, Rmin_old, g.Rmin) + end_slab(r, dt, Re, Rmax_old, g.Rmax);
    g.Rmin = g.Rmin + dx;
    g.Rmax = g.Rmax + dx;
    const double Lx = L - 2 * x;
    g.Ab = g.Ab + frustum_side_area(g.Rmin, g.Rmax, Lx);
    g.free_volume = g.free_volume + frustum_volume(g.Rmin, g.Rmax, Lx) + 2 * x * pi * square(Re);
  } else if (Re < g.Rmax && g.Rmin <= Re) {
    // The wide end has broken through; Rmax is left as it is from here on.
    if (!g.cone_length_set) {
      g.cone_length = 2 * L * (Re - g.Rmin) / D2_D1;
      g.cone_length_set = true;
    }
    const double Rmin_old = g.Rmin;
    g.Rmin = g.Rmin + s * dx;
    g.Ab = pi * (square(Re) - square(g.Rmin));
    g.free_volume = end_slab(r, dt, Re, Rmin_old, g.Rmin);
    g.Rmin = g.Rmin + dx;
    g.cone_length = g.cone_length - dx;
    g.Ab = g.Ab + frustum_side_area(g.Rmin, Re, g.cone_length);
    g.free_volume = g.free_volume + frustum_volume(g.Rmin, Re, g.cone_length);
    g.cone_length = g.cone_length * (1 - dx / g.Rmin);
    g.free_volume = g.free_volume + pi * square(Re) * (L - g.cone_length);
  } else if (Re < g.Rmax && g.Rmin > Re) {
    g.Ab = 0;
    g.free_volume = pi * L * square(Re);
  }
}

namespace {

// The cavity of radius Rmin that burns into the plug, or once it has gone
// through, the wall of the hole through the whole plug.
void add_plug_terms(grain_state& g, const run_parameters& params) {
  const double x = g.x;
  const double plug = params.plug_length;
  if (x <= plug) {
    g.Ab = g.Ab + (pi * square(g.Rmin) + 2 * pi * x * g.Rmin);
    g.free_volume = g.free_volume + (pi * x * square(g.Rmin));
  } else {
    g.Ab = g.Ab + 2 * pi * g.Rmin * plug;
    g.free_volume = g.free_volume + pi * square(g.Rmin) * plug;
  }
}

}  // namespace

void cone_with_plug(grain_state& g, const run_parameters& params, double r, double dx) {
  const double L = params.grain_length;
  const double Re = g.Re;
  const double x = g.x;
  const double dt = params.time_step;
  const double D2_D1 = params.cone_diameter_2 - params.cone_diameter_1;
  const double s = D2_D1 / (2 * L);

  if (params.cone_diameter_1 <= 0) {
    // No cone: a solid cylinder burning from one end face.
    g.Ab = pi * square(Re);
    g.free_volume = pi * x * square(Re);
  } else if (Re >= g.Rmax) {
    const double Rmax_old = g.Rmax;
    g.Rmax = g.Rmax - s * dx;  // the wide end face recedes
    g.Ab = pi * (square(Re) - square(g.Rmax));
    g.free_volume = end_slab(r, dt, Re, Rmax_old, g.Rmax);
    g.Rmin = g.Rmin + dx;
    g.Rmax = g.Rmax + dx;
    const double Lx = L - x;
    g.Ab = g.Ab + frustum_side_area(g.Rmin, g.Rmax, Lx);
    g.free_volume = g.free_volume + frustum_volume(g.Rmin, g.Rmax, Lx) + pi * x * square(Re);
    add_plug_terms(g, params);
  } else if (Re < g.Rmax && g.Rmin <= Re) {
    g.Rmin = g.Rmin + dx;
    g.cone_length = 2 * L * (Re - g.Rmin) / D2_D1;
    g.Ab = frustum_side_area(g.Rmin, Re, g.cone_length);
    g.free_volume = frustum_volume(g.Rmin, Re, g.cone_length) + pi * square(Re) * (L - g.cone_length);
    add_plug_terms(g, params);
  } else if (Re < g.Rmax && g.Rmin > Re) {
    // The cone has burned out; the plug burns on from its face.
    if (x <= params.plug_length) {
      g.Ab = pi * square(Re);
      g.free_volume = pi * (L + x) * square(Re);
    } else {
      g.Ab = 0;
      g.free_volume = pi * (L + params.plug_length) * square(Re);
    }
  }
}

double truncated_cone_setup(grain_state& grain, run_parameters& params) {
  double D1 = params.cone_diameter_1;
  double D2 = params.cone_diameter_2;
  if (D1 > D2) std::swap(D1, D2);
  grain.Rmax = D2 / 2;
  grain.Rmin = D1 / 2;
  // From here on the parameters hold the sorted diameters, D2 the larger.
  params.cone_diameter_2 = 2 * grain.Rmax;
  params.cone_diameter_1 = 2 * grain.Rmin;
  grain.cone_length = 0;
  grain.cone_length_set = false;
  return frustum_volume(grain.Rmin, grain.Rmax, params.grain_length);
}

}  // namespace tervol
