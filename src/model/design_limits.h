// The limits the design checks hold a motor to: the chamber pressure its case
// is rated for, the port mass flux above which erosive burning is to be
// expected, and the least port-to-throat ratio at ignition. Each is either the
// user's (the [limites] table of the named file) or the default, a generic
// figure for a hobby motor (openMotor's defaults). Plain values only.
#pragma once

namespace tervol {

// Peak chamber pressure (absolute) above which a hobby casing is at risk:
// 10.34 MPa, 1500 psi. Pa.
inline constexpr double chamber_pressure_limit = 10.34e6;
// Smallest sound ratio, at ignition, of the port's cross-section where the gas
// leaves it to the throat area.
inline constexpr double min_port_to_throat_ratio = 2.0;
// Mass flux through the port above which erosive burning is to be expected:
// 2 lb/(in2 s). kg/(m2 s).
inline constexpr double port_mass_flux_limit = 1406.0;

// Whose a limit is. `built_in`: a motor without [limites] (a 25-value file
// among them), whose checks word the default as they always have;
// `standard`: the default, in a motor whose [limites] leaves this one out;
// `given`: the user's own.
enum class limit_origin { built_in, standard, given };

struct design_limit {
  double value;
  limit_origin origin = limit_origin::built_in;
};

struct design_limits {
  design_limit pressure{chamber_pressure_limit};      // Pa
  design_limit port_flux{port_mass_flux_limit};       // kg/(m2 s)
  design_limit port_to_throat{min_port_to_throat_ratio};
};

}  // namespace tervol
