// The measured curve of a static firing: the text a test stand's logger or a
// spreadsheet writes (comments, a header that names the columns with their
// units, one row per sample), or a RASP motor file, read into time, thrust and
// chamber pressure in SI units with the load cell's zero taken off.
#pragma once

#include <string_view>
#include <vector>

#include "model/measured_curve.h"
#include "records/reader.h"

namespace tervol {

// Fewest samples a firing's record may have.
inline constexpr long measured_sample_minimum = 10;

// True for a RASP motor file name (".eng", any case): its text is read as a
// thrust-only curve.
bool is_rasp_motor_file(std::string_view name);

// Reads the measured curve in `text` (`text.name` names it in the reports and,
// by is_rasp_motor_file, says which of the two forms it is).
//
// The measured form: lines that start with '#' are comments; the first other
// line is the header, naming the columns (time `t`, `tempo`, `time`; thrust
// `F`, `empuxo`, `forca`, `thrust`, `force`; chamber pressure `p`, `pressao`,
// `pressure`, optional; any case, accents optional; other columns are
// ignored), each named column with its unit in parentheses or brackets:
// time s, ms; thrust N, kN, kgf, lbf; pressure the units of the named motor
// file, gauge unless followed by `abs` ("p (bar abs)"). The header's separator
// (a semicolon, else a tab, else a comma, else blanks) separates every row;
// with a semicolon or a tab the decimal mark may be the comma, with a comma or
// blanks it is the point. Blank lines, and '#' lines among the rows, are
// skipped. A RASP file: ';' comments, the motor's header line, then one
// "time thrust" pair (s, N) per line; a curve that starts after 0 starts from
// (0, 0), as the flight simulators read it.
//
// The zero of the load cell: with rise the peak thrust above the first
// sample, the samples before the thrust first exceeds the first sample by
// 1 % of rise are the cell at rest, and their median is subtracted from every
// sample; the first sample alone is no such stretch (a record that starts at
// ignition, whose second sample already rises, keeps its zero). A zero of
// more than 2 % of the zeroed peak gives a warning. Samples held at one
// value are used as they stand. Pressure has no zero taken off.
//
// Throws run_error naming the file and the line (the header's for the
// columns, the row's for a sample, the last line for too few samples): a
// field that is not a number or is missing, a number with a decimal comma
// where the mark is the point, a number that could be read two ways (with
// both marks, "1.234,5", or with the other mark than the file's first number
// and three digits after it, "1.250" after "0,5": a thousands separator), a
// named column without its unit or with a unit of another kind or unknown, a
// kind named twice, no time or no thrust column, a row with more fields than
// the header (empty ones at its end aside), times that do not increase, fewer
// than measured_sample_minimum samples, and a thrust that never rises above
// its first sample. A RASP file is refused the same way, and for a missing
// motor header, a row that is not two numbers and a second motor.
measured_curve read_measured_curve(const in_memory_text& text);

// The chamber pressure of `curve`, absolute, Pa: as read from an `abs`
// column, else each reading plus `ambient_pressure` (Pa). Empty without a
// pressure column.
std::vector<double> chamber_pressure(const measured_curve& curve, double ambient_pressure);

}  // namespace tervol
