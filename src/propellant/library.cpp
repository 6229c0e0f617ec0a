#include "propellant/library.h"

#include <array>
#include <cstddef>

namespace tervol {

namespace {

constexpr library_range kndx_ranges[] = {
    {100000.0, 779135.0, 8.87544496778536, 0.6193},
    {779135.0, 2571835.0, 7.55278442387944, -0.0087},
    {2571835.0, 5929700.0, 3.84087990499602, 0.6882},
    {5929700.0, 8501535.0, 17.2041864098062, -0.1481},
    {8501535.0, 11204375.0, 4.77524086347659, 0.4417},
};

constexpr library_range knsb_fine_ranges[] = {
    {101000.0, 806715.0, 10.7076837980331, 0.6247},
    {806715.0, 1503110.0, 8.76328007101773, -0.3142},
    {1503110.0, 3792250.0, 7.85216579497841, -0.013},
    {3792250.0, 7032900.0, 3.90676830413905, 0.5354},
    {7032900.0, 10673460.0, 9.65320361987685, 0.0638},
};

constexpr library_range knsb_coarse_ranges[] = {{101000.0, 10300000.0, 5.13, 0.22}};
constexpr library_range knsu_ranges[] = {{101000.0, 10300000.0, 8.26, 0.319}};
constexpr library_range kner_ranges[] = {{101000.0, 10300000.0, 2.9, 0.4}};
constexpr library_range knmn_ranges[] = {{101000.0, 10300000.0, 5.13, 0.22}};

const std::array<library_propellant, 6> library = {{
    {"KNDX", 1879.0, 1.1308, 1.043, 42.39, 1710.0, kndx_ranges},
    {"KNSB fino", 1841.0, 1.1361, 1.042, 39.90, 1600.0, knsb_fine_ranges},
    {"KNSB grosso", 1841.0, 1.1361, 1.042, 39.90, 1600.0, knsb_coarse_ranges},
    {"KNSU", 1889.0, 1.133, 1.044, 41.98, 1720.0, knsu_ranges},
    {"KNER", 1820.0, 1.139, 1.0426, 38.78, 1608.0, kner_ranges},
    {"KNMN", 1854.0, 1.1363, 1.042, 39.826, 1616.0, knmn_ranges},
}};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const library_propellant> propellant_library() { return library; }

const library_propellant* find_library_propellant(std::string_view name) {
  for (const library_propellant& p : propellant_library()) {
    if (same_name(p.name, name)) return &p;
  }
  return nullptr;
}

}  // namespace tervol
