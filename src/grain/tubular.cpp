// Cylindrical and tubular grains (types 1, 2, 3, 5, 6, 7): the burning area and
// the free volume as closed forms of the burned distance x. Every burning face
// has receded by x: radially for port and outer surface, axially per burning end.
#include "grain/families.h"

#include <numbers>

namespace tervol {

void tubular_advance(grain_state& grain, const run_parameters& params) {
  using std::numbers::pi;
  const double L = params.grain_length;
  const double x = grain.x;
  const double Re = grain.Re;
  const double Ri = grain.Ri;
  const double V0 = grain.initial_free_volume;

  switch (kind_of_grain(params)) {
    case grain_kind::cigarette:  // cigarette burning: the end face keeps its area
      grain.free_volume = V0 + grain.Ab * x;
      break;
    case grain_kind::tube_port: {
      const double R = Ri + x;
      grain.Ab = 2 * pi * R * L;
      grain.free_volume = V0 + pi * L * (square(R) - square(Ri));
      break;
    }
    case grain_kind::tube_all_faces: {
      const double Lx = L - 2 * x;
      const double Rin = Ri + x;
      const double Rout = Re - x;
      const double A_port = 2 * pi * Rin * Lx;
      const double A_outer = 2 * pi * Rout * Lx;
      const double A_ends = 2 * pi * (square(Rout) - square(Rin));
      grain.Ab = A_ends + A_outer + A_port;
      // Everything inside the initial envelope (Re, L) that holds no propellant.
      grain.free_volume = pi * L * square(Rin) + pi * L * (square(Re) - square(Rout)) +
                          2 * x * pi * (square(Rout) - square(Rin));
      break;
    }
    case grain_kind::solid_cylinder: {
      const double R = Re - x;
      grain.Ab = 2 * pi * R * (L - 2 * x) + 2 * pi * square(R);
      grain.free_volume = V0 + pi * L * (square(Re) - square(R)) + 2 * pi * x * square(R);
      break;
    }
    case grain_kind::tube_port_ends: {
      const double Lx = L - 2 * x;
      const double Rin = Ri + x;
      grain.Ab = 2 * pi * (square(Re) - square(Rin)) + 2 * pi * Rin * Lx;
      // This free volume does not grow at Ab times the burn rate: it counts
      // only the widening port over the whole length L, not the annuli the two
      // burning ends free. Kept as it is; the runs of type 6 stand on it.
      grain.free_volume = V0 + pi * (square(Rin) - square(Ri)) * Lx + 2 * pi * x * (square(Rin) - square(Ri));
      break;
    }
    case grain_kind::tube_port_one_end: {
      const double Lx = L - x;
      const double Rin = Ri + x;
      grain.Ab = pi * (square(Re) - square(Rin)) + 2 * pi * Rin * Lx;
      // As for type 6, this free volume leaves out the annulus the burning end
      // frees, so it does not grow at Ab times the burn rate. Kept as it is.
      grain.free_volume = V0 + pi * (square(Rin) - square(Ri)) * Lx + pi * x * (square(Rin) - square(Ri));
      break;
    }
    default:  // a type outside 1..10: area and volume stay as set up
      break;
  }
}

}  // namespace tervol
