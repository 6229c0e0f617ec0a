#include "reports/impulse_class.h"

#include <algorithm>
#include <iterator>

#include "records/format.h"
#include "records/text.h"

namespace tervol {

namespace {

// One class of total impulse: its upper bound (N s, the bound included) and
// its name. "Micro" up to 0.3125 N s, every bound twice the one before, " M"
// up to 10240.
struct impulse_class_bound {
  double bound;
  const char* name;
};

constexpr impulse_class_bound impulse_class_bounds[16] = {
    {0.3125, "Micro"}, {0.625, "1/4 A"}, {1.25, "1/2 A"}, {2.5, " A"},  {5, " B"},     {10, " C"},
    {20, " D"},        {40, " E"},       {80, " F"},     {160, " G"},  {320, " H"},   {640, " I"},
    {1280, " J"},      {2560, " K"},     {5120, " L"},   {10240, " M"}};

}  // namespace

std::string impulse_class(double J, double F) {
  std::string class_text = make_text("");
  write_to_text(class_text, "(F15.2)", {F});
  for (const impulse_class_bound& row : impulse_class_bounds) {
    if (J <= row.bound) {
      // The mean thrust is taken from class_text before the statement
      // overwrites it.
      write_to_text(class_text, "(A,' - ',A)", {row.name, trimmed(class_text)});
      break;
    }
  }
  return class_text;
}

std::string eng_class_letter(double J) {
  // The classes of the results file, their names without blanks ("1/4A", "G"),
  // the first one named as thrustcurve.org names it, then on past M by the
  // same doubling bounds.
  bool first = true;
  for (const impulse_class_bound& row : impulse_class_bounds) {
    if (J <= row.bound) {
      if (first) return "1/8A";
      std::string name = row.name;
      name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
      return name;
    }
    first = false;
  }
  double bound = std::end(impulse_class_bounds)[-1].bound;
  for (char letter = 'N'; letter < 'Z'; ++letter) {
    bound *= 2;
    if (J <= bound) return std::string(1, letter);
  }
  return "Z";
}

std::string impulse_class_name(double J) {
  for (const impulse_class_bound& row : impulse_class_bounds) {
    if (J <= row.bound) return trimmed(row.name);
  }
  return eng_class_letter(J);
}

}  // namespace tervol
