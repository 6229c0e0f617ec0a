// The impulse classes under their three names: the class text of the results
// file, the letter of the motor file and the name of the summary picture, at,
// inside and just above the doubling bounds of the NFPA classes.
#include "reports/impulse_class.h"

#include <gtest/gtest.h>

#include <string>

#include "eng_reading.h"
#include "records/text.h"
#include "support.h"

namespace {

using namespace tervol_test;

struct class_case {
  double J;
  double F;
  std::string text;
};

TEST(impulse_class, bounds_belong_to_their_class_and_above_m_only_the_thrust_shows) {
  const class_case cases[] = {
      {160, 75.3125, " G - 75.31"},      {160.0001, 75.3125, " H - 75.31"},
      {0.2, 0.12, "Micro - .12"},        {0.3125, 0.5, "Micro - .50"},
      {0.5, 0.5, "1/4 A - .50"},         {1.0, 2.0, "1/2 A - 2.00"},
      {10240, 4567.89, " M - 4567.89"},  {10240.5, 12345.67, "       12345.67"},
  };
  for (const class_case& c : cases) {
    const std::string text = tervol::impulse_class(c.J, c.F);
    ASSERT_EQ(text.size(), 128u);
    EXPECT_EQ(text, tervol::make_text(c.text)) << c.J << " N s";
  }
}

// The class name of the results file without its blanks ("1/4 A" -> "1/4A").
std::string results_class(double J) {
  const std::string text = tervol::trimmed(tervol::impulse_class(J, 1.0));
  const std::size_t dash = text.find(" - ");
  if (dash == std::string::npos) return "";
  std::string name;
  for (char c : text.substr(0, dash)) {
    if (c != ' ') name += c;
  }
  return name;
}

TEST(impulse_class, the_three_names_are_the_class_of_the_definition) {
  // Inside, at and just above every bound of the NFPA classes, from 1/4A to
  // M, the letter of the motor file and the class of the results file are the
  // class of the definition.
  for (double bound = 0.625; bound <= 10240; bound *= 2) {
    for (double J : {bound * 0.75, bound, bound * 1.000001}) {
      EXPECT_EQ(tervol::eng_class_letter(J), nfpa_class(J)) << J << " N s";
      if (J <= 10240) {
        EXPECT_EQ(results_class(J), nfpa_class(J)) << J << " N s";
      }
    }
  }
  // The summary's name: the results file's, and past M the motor file's letter.
  struct name_case {
    double J;
    const char* name;
  };
  for (const name_case& c : {name_case{0.2, "Micro"}, {0.5, "1/4 A"}, {160, "G"}, {160.0001, "H"}, {10240, "M"},
                             {20000, "N"}, {1e12, "Z"}}) {
    EXPECT_EQ(tervol::impulse_class_name(c.J), c.name) << c.J << " N s";
  }
}

}  // namespace
