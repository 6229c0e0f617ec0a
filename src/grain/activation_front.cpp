// The activation-front grain (type 4): a tube whose port ignites node by node
// from axial position 0 towards L, one new node per step. Each node's radius
// grows with the burned distance from its activation on until it reaches Re;
// area and free volume are sums over the segments between neighbouring nodes.
//
// The free volume grows at Ab times the burn rate only while every node burns:
// the segment beyond the last lit node widens at its lit end without its area
// being counted, and the nodes that burn out are counted at the outer radius. Kept as it is; the runs of type 4 stand on it.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "grain/families.h"

namespace tervol {

namespace {

// At or below this area the port has burned out: the single-precision 1.0e-12.
constexpr double burnout_area = static_cast<double>(1.0e-12f);

}  // namespace

void activation_front_setup(grain_state& grain, const run_parameters& params) {
  const double L = params.grain_length;
  const double step_length = params.activation_rate * params.time_step;  // front travel per step, m
  const double steps = L / step_length;
  grain.node_count = static_cast<std::int32_t>(std::trunc(steps)) + 1;
  grain.node_radius.assign(static_cast<std::size_t>(grain.node_count), 0.0);
  grain.node_spacing = L / grain.node_count;
  for (double& radius : grain.node_radius) radius = grain.Ri;
  grain.burnout_node = 0;
}

bool activation_front_advance(grain_state& grain, double dx, std::int32_t i) {
  const std::int32_t n = grain.node_count;
  const double Re = grain.Re;
  // node_radius[j - 1] is node j.
  double* const radius = grain.node_radius.data();
  const std::int32_t k_prev = grain.burnout_node;

  // Advance the active nodes; once all are active, only those still burning.
  if (i <= n) {
    for (std::int32_t j = 1; j <= i; ++j) radius[j - 1] += dx;
  } else {
    for (std::int32_t j = k_prev + 1; j <= n; ++j) radius[j - 1] += dx;
  }

  // Clamp at the outer radius. Nodes activated earlier are wider, so the burned
  // out nodes are always 1..burnout_node.
  for (std::int32_t j = 1; j <= n; ++j) {
    if (radius[j - 1] > Re) {
      grain.burnout_node = j;
      radius[j - 1] = Re;
    }
  }
  const std::int32_t k = grain.burnout_node;

  // S: sum of the mean radii of the burning segments j = first..last, segment j
  // lying between nodes j - 1 and j (the segment next to the highest burned-out
  // node is not counted). Q: sum of the squared mean radii of all segments
  // j = 2..n, burning or not. Both are summed in increasing j, in one pass.
  const std::int32_t first = k + 2;
  const std::int32_t last = i > n ? n : i;
  double S = 0;
  double Q = 0;
  std::int32_t j = 2;
  for (; j <= n && j < first; ++j) {
    const double mean = (radius[j - 2] + radius[j - 1]) / 2;
    Q += mean * mean;
  }
  for (; j <= last; ++j) {
    const double mean = (radius[j - 2] + radius[j - 1]) / 2;
    S += mean;
    Q += mean * mean;
  }
  for (; j <= n; ++j) {
    const double mean = (radius[j - 2] + radius[j - 1]) / 2;
    Q += mean * mean;
  }
  if (i == 1) S = radius[0] / 2;  // no segment has both nodes active yet: half a segment at node 1
  // Each node that burned out in this step counts once with the outer radius.
  if (k > k_prev) S = S + (k - k_prev) * Re;

  grain.Ab = 2 * std::numbers::pi * grain.node_spacing * S;
  grain.free_volume = std::numbers::pi * grain.node_spacing * Q;

  return grain.Ab > burnout_area;
}

}  // namespace tervol
