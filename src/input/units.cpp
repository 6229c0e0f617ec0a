#include "input/units.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "numeric/elementary.h"
#include "records/text.h"

namespace tervol {

namespace {

// A unit: a decimal shift of the text (metric prefixes), or a product with an
// exact decimal factor `factor_digits` x 10^factor_exponent, divided by an
// exact integer (lb/in3); the burn-rate coefficient's pressure units also
// take a power of the pressure unit with the exponent n.
enum class pressure_power { none, megapascal, psi };

struct unit {
  const char* name;
  quantity q;
  int shift = 0;
  const char* factor_digits = nullptr;
  int factor_exponent = 0;
  std::uint64_t divisor = 1;
  pressure_power power = pressure_power::none;
};

constexpr double pascals_per_psi = 6894.757293168361;

const unit units[] = {
    {"m", quantity::length},
    {"cm", quantity::length, -2},
    {"mm", quantity::length, -3},
    {"in", quantity::length, 0, "254", -4},
    {"Pa", quantity::pressure},
    {"kPa", quantity::pressure, 3},
    {"MPa", quantity::pressure, 6},
    {"bar", quantity::pressure, 5},
    {"atm", quantity::pressure, 0, "101325", 0},
    {"psi", quantity::pressure, 0, "6894757293168361", -12},
    {"kg/m3", quantity::density},
    {"g/cm3", quantity::density, 3},
    // 0.45359237 kg / 0.000016387064 m3 = 45359237e-8 / 16387064e-12.
    {"lb/in3", quantity::density, 0, "45359237", 4, 16387064},
    {"kg", quantity::mass},
    {"g", quantity::mass, -3},
    {"lb", quantity::mass, 0, "45359237", -8},
    {"s", quantity::time},
    {"ms", quantity::time, -3},
    {"K", quantity::temperature},
    {"kg/kmol", quantity::molar_mass},
    {"g/mol", quantity::molar_mass},
    {"deg", quantity::angle},
    {"m/s", quantity::speed},
    {"mm/s", quantity::speed, -3},
    {"m/s/Pa^n", quantity::burn_rate_coefficient},
    {"mm/s/MPa^n", quantity::burn_rate_coefficient, -3, nullptr, 0, 1, pressure_power::megapascal},
    {"in/s/psi^n", quantity::burn_rate_coefficient, 0, "254", -4, 1, pressure_power::psi},
    {"kg/m2/s", quantity::mass_flux},
    // 0.45359237 kg / 0.00064516 m2 = 45359237e-8 / 64516e-8.
    {"lb/in2/s", quantity::mass_flux, 0, "45359237", 0, 64516},
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view without_blanks(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// A decimal number: the value is (negative ? -1 : 1) x digits x 10^exponent.
struct decimal {
  bool negative = false;
  std::string digits;
  long exponent = 0;
};

// Exponents beyond this give an infinity or a zero anyway.
constexpr long exponent_cap = 100000;

// Reads the number at the start of `s`; returns the bytes it took (0: none).
std::size_t take_number(std::string_view s, decimal& d) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) d.negative = s[i++] == '-';
  std::size_t mantissa_digits = 0;
  for (; i < s.size() && is_digit(s[i]); ++i, ++mantissa_digits) d.digits += s[i];
  if (i < s.size() && s[i] == '.') {
    ++i;
    for (; i < s.size() && is_digit(s[i]); ++i, ++mantissa_digits) {
      d.digits += s[i];
      --d.exponent;
    }
  }
  if (mantissa_digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    bool negative_exponent = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) negative_exponent = s[j++] == '-';
    if (j < s.size() && is_digit(s[j])) {
      long e = 0;
      for (; j < s.size() && is_digit(s[j]); ++j) e = std::min(exponent_cap, e * 10 + (s[j] - '0'));
      d.exponent += negative_exponent ? -e : e;
      i = j;
    }
  }
  return i;
}

// digits x factor, both decimal digit strings.
std::string times(const std::string& a, const std::string& b) {
  std::string product(a.size() + b.size(), 0);
  for (std::size_t i = a.size(); i-- > 0;) {
    int carry = 0;
    for (std::size_t j = b.size(); j-- > 0;) {
      int t = product[i + j + 1] + (a[i] - '0') * (b[j] - '0') + carry;
      product[i + j + 1] = static_cast<char>(t % 10);
      carry = t / 10;
    }
    product[i] = static_cast<char>(product[i] + carry);
  }
  for (char& c : product) c = static_cast<char>(c + '0');
  return product;
}

// d / divisor to enough digits that rounding the quotient to a double is
// rounding the exact one: 40 significant digits and a last digit 1 when the
// division is not exact.
void divide(decimal& d, std::uint64_t divisor) {
  std::string quotient;
  std::uint64_t remainder = 0;
  std::size_t significant = 0;
  for (std::size_t i = 0; i < d.digits.size() || (remainder != 0 && significant < 40); ++i) {
    std::uint64_t digit = 0;
    if (i < d.digits.size()) {
      digit = static_cast<std::uint64_t>(d.digits[i] - '0');
    } else {
      --d.exponent;
    }
    remainder = remainder * 10 + digit;
    const auto q = static_cast<char>('0' + remainder / divisor);
    remainder %= divisor;
    if (q != '0' || significant > 0) ++significant;
    quotient += q;
  }
  if (remainder != 0) {
    quotient += '1';
    --d.exponent;
  }
  d.digits = quotient;
}

const unit* find_unit(std::string_view name) {
  for (const unit& u : units)
    if (name == u.name) return &u;
  return nullptr;
}

}  // namespace

const char* quantity_name(quantity q) {
  switch (q) {
    case quantity::length: return "comprimento";
    case quantity::pressure: return "pressão";
    case quantity::density: return "massa específica";
    case quantity::mass: return "massa";
    case quantity::time: return "tempo";
    case quantity::temperature: return "temperatura";
    case quantity::molar_mass: return "massa molar";
    case quantity::angle: return "ângulo";
    case quantity::speed: return "velocidade";
    case quantity::mass_flux: return "fluxo de massa";
    case quantity::burn_rate_coefficient: break;
  }
  return "coeficiente da taxa de queima";
}

std::vector<const char*> unit_names(quantity q) {
  std::vector<const char*> names;
  for (const unit& u : units)
    if (u.q == q) names.push_back(u.name);
  return names;
}

std::string unit_list(quantity q) {
  std::string list;
  for (const char* name : unit_names(q)) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

const char* bare_unit(quantity q) {
  for (const unit& u : units)
    if (u.q == q) return u.name;
  return "";
}

unit_reading read_with_unit(std::string_view text, quantity q, double n) {
  unit_reading r;
  const std::string shown = report_text(text);
  const std::string_view s = without_blanks(text);
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == ',' && is_digit(s[i + 1]) && i > 0 && is_digit(s[i - 1])) {
      std::string pointed(text);
      pointed[static_cast<std::size_t>(s.data() - text.data()) + i] = '.';
      r.error = "vírgula decimal em \"" + shown + "\"; escreva o decimal com ponto (\"" + report_text(pointed) + "\")";
      return r;
    }
  }
  decimal d;
  const std::size_t taken = take_number(s, d);
  if (taken == 0) {
    r.error = "esperado um número e uma unidade de " + std::string(quantity_name(q)) + ", encontrado \"" + shown + "\"";
    return r;
  }
  const std::string_view name = without_blanks(s.substr(taken));
  if (name.empty()) {
    r.error = "falta a unidade em \"" + shown + "\" (um número sem aspas está em " + bare_unit(q) +
              "; as unidades de " + quantity_name(q) + " são " + unit_list(q) + ")";
    return r;
  }
  const unit* u = find_unit(name);
  if (u == nullptr) {
    r.error = "unidade desconhecida \"" + report_text(name) + "\"; as unidades de " + quantity_name(q) + " são " +
              unit_list(q);
    return r;
  }
  if (u->q != q) {
    r.error = "\"" + std::string(name) + "\" é unidade de " + quantity_name(u->q) + ", não de " + quantity_name(q) +
              "; as unidades de " + quantity_name(q) + " são " + unit_list(q);
    return r;
  }

  d.exponent += u->shift;
  if (u->factor_digits != nullptr) {
    d.digits = times(d.digits, u->factor_digits);
    d.exponent += u->factor_exponent;
  }
  if (u->divisor != 1) divide(d, u->divisor);
  const std::string number = (d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.exponent);
  double v = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // Tell an overflow from an underflow: the text holds digits and an
    // exponent only, which strtod reads the same in every locale.
    v = std::strtod(number.c_str(), nullptr);
  } else if (ec != std::errc() || end != number.data() + number.size()) {
    r.error = "esperado um número e uma unidade de " + std::string(quantity_name(q)) + ", encontrado \"" + shown + "\"";
    return r;
  }
  switch (u->power) {
    case pressure_power::none: break;
    // a [mm/s/MPa^n] x 10^-3 x 10^(-6n), as the coefficient is published.
    case pressure_power::megapascal: v = v * cr_pow(10.0, -6 * n); break;
    case pressure_power::psi: v = v * cr_pow(pascals_per_psi, -n); break;
  }
  if (!std::isfinite(v)) {
    r.error = "número fora do intervalo em \"" + shown + "\"";
    return r;
  }
  r.value = v;
  return r;
}

unit_reading read_number_or_with_unit(std::string_view text, quantity q, double n) {
  std::string_view s = without_blanks(text);
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (!s.empty() && ec == std::errc() && end == s.data() + s.size() && std::isfinite(v)) return {v, ""};
  return read_with_unit(text, q, n);
}

}  // namespace tervol
