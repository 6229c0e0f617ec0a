// The classes of total impulse, "Micro" (or "1/8A") and "1/4 A" up to "M" by
// doubling bounds from 0.3125 N s, and past "M" the letters of the motor files
// by the same doubling, as the results file, the motor file and the summary
// picture name them. One table behind the three names.
#pragma once

#include <string>

namespace tervol {

// The 128-byte class text of the results file for total impulse J (N s) and
// mean thrust F (N): the class name, " - " and F in F15.2 without its leading
// blanks (" G - 75.31"), or F alone, right-justified in 15 bytes, above
// 10240 N s (or for a NaN J).
std::string impulse_class(double J, double F);

// The class letter of a motor file: the class names without blanks ("1/4A",
// "G"), "1/8A" at or below the first bound, then on past "M" ("N" up to
// 20480 N s and so on; everything above the "Y" bound is "Z").
std::string eng_class_letter(double J);

// The class as the results file names it ("H", "1/4 A"), and past its last
// class the letter of the motor file.
std::string impulse_class_name(double J);

}  // namespace tervol
