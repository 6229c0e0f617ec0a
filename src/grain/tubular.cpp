// Cylindrical and tubular grains (types 1, 2, 3, 5, 6, 7): the burning area and
// the free volume as closed forms of the burned distance x. Every burning face
// has receded by x: radially for port and outer surface, axially per burning end.
#include "grain/families.h"

#include <numbers>

namespace tervol {

using std::numbers::pi;

void cigarette_advance(grain_state& grain) {
  // Cigarette burning: the end face keeps its area.
  grain.free_volume = grain.initial_free_volume + grain.Ab * grain.x;
}

void tube_port_advance(grain_state& grain, const run_parameters& params) {
  const double L = params.grain_length;
  const double R = grain.Ri + grain.x;
  grain.Ab = 2 * pi * R * L;
  grain.free_volume = grain.initial_free_volume + pi * L * (square(R) - square(grain.Ri));
}

void tube_all_faces_advance(grain_state& grain, const run_parameters& params) {
  const double L = params.grain_length;
  const double x = grain.x;
  const double Re = grain.Re;
  const double Lx = L - 2 * x;
  const double Rin = grain.Ri + x;
  const double Rout = Re - x;
  const double A_port = 2 * pi * Rin * Lx;
  const double A_outer = 2 * pi * Rout * Lx;
  const double A_ends = 2 * pi * (square(Rout) - square(Rin));
  grain.Ab = A_ends + A_outer + A_port;
  // Everything inside the initial envelope (Re, L) that holds no propellant.
  grain.free_volume =
      pi * L * square(Rin) + pi * L * (square(Re) - square(Rout)) + 2 * x * pi * (square(Rout) - square(Rin));
}

void solid_cylinder_advance(grain_state& grain, const run_parameters& params) {
  const double L = params.grain_length;
  const double x = grain.x;
  const double Re = grain.Re;
  const double R = Re - x;
  grain.Ab = 2 * pi * R * (L - 2 * x) + 2 * pi * square(R);
  grain.free_volume = grain.initial_free_volume + pi * L * (square(Re) - square(R)) + 2 * pi * x * square(R);
}

void tube_port_ends_advance(grain_state& grain, const run_parameters& params) {
  const double L = params.grain_length;
  const double x = grain.x;
  const double Ri = grain.Ri;
  const double Lx = L - 2 * x;
  const double Rin = Ri + x;
  grain.Ab = 2 * pi * (square(grain.Re) - square(Rin)) + 2 * pi * Rin * Lx;
  // This free volume does not grow at Ab times the burn rate: it counts
  // only the widening port over the whole length L, not the annuli the two
  // burning ends free. Kept as it is; the runs of type 6 stand on it.
  grain.free_volume =
      grain.initial_free_volume + pi * (square(Rin) - square(Ri)) * Lx + 2 * pi * x * (square(Rin) - square(Ri));
}

void tube_port_one_end_advance(grain_state& grain, const run_parameters& params) {
  const double L = params.grain_length;
  const double x = grain.x;
  const double Ri = grain.Ri;
  const double Lx = L - x;
  const double Rin = Ri + x;
  grain.Ab = pi * (square(grain.Re) - square(Rin)) + 2 * pi * Rin * Lx;
  // As for type 6, this free volume leaves out the annulus the burning end
  // frees, so it does not grow at Ab times the burn rate. Kept as it is.
  grain.free_volume =
      grain.initial_free_volume + pi * (square(Rin) - square(Ri)) * Lx + pi * x * (square(Rin) - square(Ri));
}

}  // namespace tervol
