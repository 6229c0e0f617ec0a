// The grain operations, each handed to the grain's family: the ten original
// types (original_types.cpp) or the stack of segments (stack.cpp).
#include "grain/grain.h"

#include "grain/families.h"

namespace tervol {

namespace {

const grain_family& family_of(const grain_state& grain) {
  return is_stack(grain) ? segment_stack() : original_types();
}

}  // namespace

std::vector<grain_setup_note> grain_setup_notes(const grain_state& grain) {
  return family_of(grain).setup_notes(grain);
}

bool grain_advance(grain_state& grain, const run_parameters& params, const burn_step& burn, std::int32_t i) {
  return family_of(grain).advance(grain, params, burn, i);
}

void stop_burning(grain_state& grain) {
  grain.Ab = 0;
  grain.free_volume = grain.free_volume_prev;
  grain.r = 0;
  for (segment_state& s : grain.segments) s.r = 0;
}

burn_end burn_end_test(const grain_state& grain, const run_parameters& params) {
  return family_of(grain).end_test(grain, params);
}

bool depressurises(const grain_state& grain) { return family_of(grain).depressurises(grain); }

double burned_web_share(const grain_state& grain) { return family_of(grain).web_share(grain); }

void port_exits_of(const grain_state& grain, const run_parameters& params, std::vector<std::optional<port_exit>>& exits) {
  family_of(grain).port_exits(grain, params, exits);
}

void port_fluxes_of(const grain_state& grain, const run_parameters& params, std::vector<std::optional<double>>& fluxes) {
  family_of(grain).port_fluxes(grain, params, fluxes);
}

std::optional<double> initial_port_exit_area(const grain_state& grain, const run_parameters& params) {
  return family_of(grain).initial_port_exit_area(grain, params);
}

std::optional<double> loaded_propellant_mass(const grain_state& grain, const run_parameters& params) {
  return family_of(grain).loaded_mass(grain, params);
}

double grain_length_of(const grain_state& grain, const run_parameters& params) {
  return family_of(grain).length(grain, params);
}

std::optional<double> propellant_left(const grain_state& grain, const run_parameters& params) {
  return family_of(grain).propellant_left(grain, params);
}

double propellant_mass_centre(const grain_state& grain, const run_parameters& params) {
  return family_of(grain).propellant_centre(grain, params);
}

double grain_diameter_of(const run_parameters& params) { return params.grain_outer_diameter; }

}  // namespace tervol
