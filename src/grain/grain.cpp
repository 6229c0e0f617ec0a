// The four grain operations and their dispatch over the grain types. The
// geometry of each family lives in its own file (tubular, activation_front,
// truncated_cone); the set-up of the tubular types, the end tests and the
// loaded masses are short enough to stand here.
#include "grain/grain.h"

#include "grain/families.h"

namespace tervol {

namespace {

// Below this area a cone grain has burned out: the single-precision 1.0e-14.
constexpr double cone_burnout_area = static_cast<double>(1.0e-14f);

}  // namespace

grain_state grain_setup(run_parameters& params, const run_constants& constants, record_sink& console) {
  const double pi = constants.pi;
  const double De = params.grain_outer_diameter;
  const double Di = params.grain_core_diameter;
  const double L = params.grain_length;

  grain_state grain;
  grain.Ab = pi * square(De) / 4;  // the end face
  grain.Ri = Di / 2;
  grain.Re = De / 2;
  grain.x = 0;

  double V0 = 0;
  switch (params.grain_type) {
    case 2:
      V0 = pi * L * square(Di) / 4;
      grain.burn_limit = grain.Re - grain.Ri;
      grain.Ab = 2 * pi * grain.Ri * L;
      break;
    case 3:
      V0 = pi * L * square(Di) / 4;
      grain.burn_limit = (De - Di) / 4;  // half the web: both sides burn
      break;
    case 4:
      activation_front_setup(grain, params, console);
      V0 = pi * L * square(Di) / 4;
      grain.burn_limit = L;
      break;
    case 8:
    case 9:
    case 10:
      V0 = truncated_cone_setup(grain, params, constants);
      break;
    default:  // 1, 5, 6, 7 and any type outside 1..10
      V0 = pi * L * square(Di) / 4;
      grain.burn_limit = L;
      break;
  }
  grain.initial_free_volume = V0;
  grain.free_volume = V0;
  return grain;
}

bool grain_advance(grain_state& grain, const run_parameters& params, const run_constants& constants, double r,
                   double dx, std::int32_t i) {
  switch (params.grain_type) {
    case 4:
      return activation_front_advance(grain, constants, dx, i);
    case 8:
    case 9:
    case 10:
      truncated_cone_advance(grain, params, constants, r, dx);
      return true;
    default:
      tubular_advance(grain, params, constants);
      return true;
  }
}

bool burn_end_test(const grain_state& grain, const run_parameters& params, record_sink& console) {
  switch (params.grain_type) {
    case 5:
      return grain.Ab < params.tolerance;  // the tolerance read as an area, m2
    case 6:
    case 7: {
      // Type 7 burns from one end only, so its length limit is L, yet its
      // message is the same as type 6's.
      const double length_limit = params.grain_type == 6 ? params.grain_length / 2 : params.grain_length;
      if (grain.x >= grain.Re - grain.Ri) {
        write_free_form(console, {"x > (Re-Ri)"});
        return true;
      }
      if (grain.x >= length_limit) {
        write_free_form(console, {"x > L/2"});
        return true;
      }
      return false;
    }
    case 8:
    case 9:
    case 10:
      if (grain.Ab < cone_burnout_area) {
        write_free_form(console, {"Ab = 0"});
        return true;
      }
      return false;
    default:  // 1, 2, 3, 4 and any type outside 1..10
      return grain.x > grain.burn_limit;
  }
}

std::optional<double> loaded_propellant_mass(const run_parameters& params, const run_constants& constants) {
  const double pi = constants.pi;
  const double rho = params.propellant_density;
  const double De = params.grain_outer_diameter;
  const double Di = params.grain_core_diameter;
  const double L = params.grain_length;
  const double R1 = params.cone_diameter_1 / 2;
  const double R2 = params.cone_diameter_2 / 2;

  switch (params.grain_type) {
    case 1:
    case 5:
      return rho * pi * square(De) * L / 4;
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
      return rho * pi * (square(De) - square(Di)) * L / 4;
    case 8:
    case 9:
      return rho * (pi * square(De) * L / 4 - pi * L * (square(R1) + R1 * R2 + square(R2)) / 3);
    case 10:
      return rho * (pi * square(De) * params.plug_length / 4 + pi * square(De) * L / 4 -
                    pi * L * (square(R1) + R1 * R2 + square(R2)) / 3);
    default:
      return std::nullopt;
  }
}

}  // namespace tervol
