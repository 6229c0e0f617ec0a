#include "reports/rse.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "records/sinks.h"
#include "records/text.h"
#include "reports/decimal_text.h"
#include "reports/designation.h"
#include "reports/motor_case.h"
#include "reports/motor_file_text.h"
#include "reports/names.h"

namespace tervol {

namespace {

constexpr double g0 = 9.80665;  // m/s2

double parsed(const std::string& text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// A text as it stands between the quotes of an attribute or in an element.
std::string xml_escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string attribute(std::string_view name, const std::string& value) {
  return " " + std::string(name) + "=\"" + xml_escaped(value) + "\"";
}

// Grams from kilograms, three decimals (more for four significant figures).
std::string grams(double kg) { return mass_text(kg * 1000, 3); }

// Decimals of a number's text.
int decimals_of(const std::string& text) {
  const std::size_t point = text.find('.');
  return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

}  // namespace

std::optional<std::string> write_rse_file(const run_parameters& params, const run_totals& totals,
                                          const thrust_curve& curve, const propellant_curve& propellant,
                                          std::optional<double> loaded_mass,
                                          const std::optional<motor_file_case>& motor_case,
                                          std::string_view propellants) {
  const std::string name = output_name(params, ".rse");
  if (!motor_case) {
    withdraw_output(name);  // a RockSim file of an earlier run would stand for another motor
    return std::nullopt;
  }
  if (std::optional<std::string> why = why_no_motor_file(params, totals, curve, loaded_mass)) {
    return motor_file_not_written(name, *why);
  }
  const case_figures c = case_figures_of(*motor_case, params);
  const double J = totals.total_impulse;
  const double mass = *loaded_mass;
  const motor_file_points file = motor_file_points_of(params, totals, curve);
  const std::string length = millimetres(c.length);
  const double length_mm = parsed(length);
  const motor_file_masses masses = motor_file_masses_of(totals, mass, propellant.at(totals.end_time).mass);

  std::string engine = "    <engine";
  engine += attribute("mfg", "tervol");
  engine += attribute("code", eng_designation(J, file.burn.average));
  engine += attribute("dia", millimetres(c.diameter));
  engine += attribute("len", length);
  const std::string launch_mass = grams(c.empty_mass + mass);
  engine += attribute("initWt", launch_mass);
  engine += attribute("propWt", grams(masses.burned));
  engine += attribute("delays", delays_text(c.delays, ","));
  engine += attribute("auto-calc-mass", "0");
  engine += attribute("auto-calc-cg", "0");
  engine += attribute("avgThrust", fixed(file.burn.average, 3));
  engine += attribute("peakThrust", fixed(curve.peak(), 3));
  engine += attribute("Itot", fixed(J, 4));
  engine += attribute("burn-time", fixed(file.burn.end - file.burn.start, 4));
  engine += attribute("Isp", fixed(J / (mass * g0), 2));
  engine += ">";

  text_file out(name);
  out.put_record("<engine-database>");
  out.put_record("  <engine-list>");
  out.put_record(engine);
  std::string comments = "tervol: " + ascii_title(trimmed(params.title));
  if (!propellants.empty()) comments += "; propelentes: " + ascii_title(propellants);
  if (totals.end == march_end::burn_cut) {
    comments += "; curva cortada: a queima nao terminou em max_steps = " + std::to_string(params.max_steps) +
                " passos, e o propelente que resta fica no motor";
  } else if (totals.end == march_end::tail_off_cut) {
    comments += "; curva cortada: a despressurizacao nao terminou em max_steps = " +
                std::to_string(params.max_steps) + " passos";
  }
  out.put_record("      <comments>" + xml_escaped(comments) + "</comments>");
  out.put_record("      <data>");
  // The centre as written stays within the length as written.
  auto centre = [&](double propellant_mass, double propellant_centre) {
    return fixed(std::clamp(motor_centre_of_gravity(c, propellant_mass, propellant_centre) * 1000, 0.0, length_mm), 2);
  };
  // The motor at launch: no thrust yet, the loaded mass, its centre of
  // gravity; without it a simulator takes the first point's mass as the
  // launch mass and starts the curve's ramp late.
  const int time_decimals = file.times.empty() ? 4 : decimals_of(file.times.front());
  out.put_record("        <eng-data" + attribute("t", fixed(0.0, time_decimals)) + attribute("f", thrust_text(0)) +
                 attribute("m", launch_mass) + attribute("cg", centre(mass, propellant.at(0).centre)) + "/>");
  for (std::size_t k = 0; k < file.points.size(); ++k) {
    const propellant_at left = propellant.at(file.points[k].t);
    out.put_record("        <eng-data" + attribute("t", file.times[k]) + attribute("f", thrust_text(file.points[k].F)) +
                   attribute("m", grams(c.empty_mass + left.mass)) + attribute("cg", centre(left.mass, left.centre)) +
                   "/>");
  }
  out.put_record("      </data>");
  out.put_record("    </engine>");
  out.put_record("  </engine-list>");
  out.put_record("</engine-database>");
  out.close();
  return std::nullopt;
}

}  // namespace tervol
