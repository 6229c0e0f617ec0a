// Reading a RASP motor file as the flight simulators read it, strictly, and
// measuring it against the rows of the time-history table it stands for; the
// class letter of a total impulse worked from the NFPA 1125 definition.
#pragma once

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "reports/curve_fit.h"
#include "reports/designation.h"
#include "reports/eng.h"
#include "support.h"

namespace tervol_test {

inline std::vector<std::string> fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string f; in >> f;) out.push_back(f);
  return out;
}

// A plain decimal: digits, optionally a point and more digits; no sign, no
// exponent, nothing else.
inline bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

inline bool plain_decimal(const std::string& text) {
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return all_digits(text);
  return all_digits(std::string_view(text).substr(0, point)) && all_digits(std::string_view(text).substr(point + 1));
}

// A designation: the class ("1/8A", "1/4A", "1/2A" or one capital letter),
// then the average thrust in whole newtons.
inline bool designation_form(const std::string& text) {
  for (const char* fraction : {"1/8A", "1/4A", "1/2A"})
    if (text.starts_with(fraction)) return all_digits(std::string_view(text).substr(4));
  return !text.empty() && text[0] >= 'A' && text[0] <= 'Z' && all_digits(std::string_view(text).substr(1));
}

// The delays of a header: "P" (plugged), or plain decimals joined by '-'.
inline bool delays_form(const std::string& text) {
  if (text == "P") return true;
  if (text.empty() || text.back() == '-') return false;
  std::stringstream in(text);
  for (std::string d; std::getline(in, d, '-');)
    if (!plain_decimal(d)) return false;
  return true;
}

inline double number(const std::string& text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

struct motor_file {
  std::vector<std::string> comments;
  std::vector<std::string> header;
  std::vector<tervol::curve_point> points;
  std::vector<std::string> problems;  // every rule the file breaks
};

// The strict reading: printable ASCII with CR LF line ends; comment lines,
// each with ';' in column 0, then one header of seven fields (designation,
// diameter, length, delays ("P" or joined by '-'), propellant and total mass,
// maker); then "time thrust" lines of plain decimals, times above zero and
// strictly increasing, consecutive ones at least 1e-5 s apart, a single zero
// thrust, the last, and at most 100 points.
inline motor_file read_motor_file(const std::string& bytes) {
  motor_file f;
  for (unsigned char c : bytes) {
    if (!(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F))) {
      f.problems.push_back("byte outside printable ASCII");
      break;
    }
  }
  const std::vector<std::string> records = crlf_records(bytes);
  std::size_t k = 0;
  for (; k < records.size(); ++k) {
    const std::string& r = records[k];
    if (!r.empty() && r[0] == ';') {
      f.comments.push_back(r);
    } else if (r.find_first_not_of(' ') != std::string::npos && r[r.find_first_not_of(' ')] == ';') {
      f.problems.push_back("comment not in column 0: '" + r + "'");
    } else {
      break;
    }
  }
  if (k == records.size()) {
    f.problems.push_back("no header");
    return f;
  }
  f.header = fields(records[k++]);
  if (f.header.size() != 7) {
    f.problems.push_back("header of " + std::to_string(f.header.size()) + " fields");
  } else {
    if (!designation_form(f.header[0])) f.problems.push_back("designation " + f.header[0]);
    for (int field : {1, 2, 4, 5}) {
      if (!plain_decimal(f.header[field]) || !(number(f.header[field]) > 0)) {
        f.problems.push_back("header field " + std::to_string(field + 1) + " '" + f.header[field] + "'");
      }
    }
    if (!delays_form(f.header[3])) f.problems.push_back("delays '" + f.header[3] + "'");
    if (number(f.header[4]) > number(f.header[5])) f.problems.push_back("propellant heavier than the motor");
  }
  for (; k < records.size(); ++k) {
    const std::vector<std::string> pair = fields(records[k]);
    if (pair.size() != 2 || !plain_decimal(pair[0]) || !plain_decimal(pair[1])) {
      f.problems.push_back("data line '" + records[k] + "'");
      continue;
    }
    const tervol::curve_point p{number(pair[0]), number(pair[1])};
    if (f.points.empty() ? !(p.t > 0) : !(p.t - f.points.back().t >= tervol::eng_min_spacing * (1 - 1e-9))) {
      f.problems.push_back("time not increasing by 1e-5 s at '" + records[k] + "'");
    }
    if (!f.points.empty() && f.points.back().F == 0) f.problems.push_back("a zero thrust before the last point");
    f.points.push_back(p);
  }
  if (f.points.size() < 2) f.problems.push_back("no thrust point");
  if (f.points.empty() || f.points.back().F != 0) f.problems.push_back("no closing zero");
  if (f.points.size() > tervol::eng_point_limit) f.problems.push_back(std::to_string(f.points.size()) + " points");
  return f;
}

// The file's curve at time t, as simulators draw it: linear from (0, 0)
// through the points, zero after the last.
inline double curve_at(const std::vector<tervol::curve_point>& points, double t) {
  tervol::curve_point prev{0, 0};
  for (const tervol::curve_point& p : points) {
    if (t <= p.t) return prev.F + (p.F - prev.F) * (t - prev.t) / (p.t - prev.t);
    prev = p;
  }
  return 0;
}

// Largest distance, as a share of the peak thrust, between the file's curve and
// the rows with thrust, leaving out the rows within `excused` seconds of the
// times in `jumps` (a jump the 1e-5 s spacing cannot follow).
inline double shape_error(const std::vector<tervol::curve_point>& points, const std::vector<tervol::curve_point>& rows,
                   const std::vector<double>& jumps = {}, double excused = 0) {
  double peak = 0;
  for (const tervol::curve_point& r : rows) peak = std::max(peak, r.F);
  double worst = 0;
  for (const tervol::curve_point& r : rows) {
    if (!(r.F > 0)) continue;
    bool near_jump = false;
    for (double j : jumps) near_jump = near_jump || std::fabs(r.t - j) <= excused;
    if (!near_jump) worst = std::max(worst, std::fabs(curve_at(points, r.t) - r.F));
  }
  return worst / peak;
}

// The rows of a time-history table: time and thrust.
inline std::vector<tervol::curve_point> table_rows(const std::string& bytes) {
  std::vector<tervol::curve_point> rows;
  const std::vector<std::string> records = crlf_records(bytes);
  for (std::size_t k = 1; k < records.size(); ++k) {
    const std::vector<std::string> f = fields(records[k]);
    if (f.size() >= 3) rows.push_back({std::stod(f[1]), std::stod(f[2])});
  }
  return rows;
}

// The total impulse stated in a results file, N s.
inline double results_impulse(const std::string& bytes) {
  for (const std::string& r : crlf_records(bytes)) {
    const std::string label = "     Impulso total (N.s)           = ";
    if (r.compare(0, label.size(), label) == 0) return std::stod(r.substr(label.size()));
  }
  return std::nan("");
}

// The class part of a designation: "1/8A" of "1/8A0", "G" of "G75".
inline std::string class_of(const std::string& designation) {
  if (designation.compare(0, 2, "1/") == 0) return designation.substr(0, 4);
  return designation.substr(0, designation.find_first_of("0123456789"));
}

// The NFPA 1125 class of total impulse J (N s) from its definition: class A
// holds up to 2.5 N s and every next letter twice as much as the one before;
// below A come the halves 1/2A, 1/4A and 1/8A (the results file's "Micro").
inline std::string nfpa_class(double J) {
  if (J <= 0.3125) return "1/8A";
  if (J <= 0.625) return "1/4A";
  if (J <= 1.25) return "1/2A";
  char letter = 'A';
  for (double bound = 2.5; J > bound; bound *= 2) ++letter;
  return std::string(1, letter);
}

}  // namespace tervol_test
