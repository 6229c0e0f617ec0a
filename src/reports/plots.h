// The five plot scripts of the time history (thrust, pressure, Kn, mass flow,
// exhaust velocity) and the plotter run on each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/run_parameters.h"
#include "records/format.h"

namespace tervol {

// One plot script: its file suffix, the suffix of the picture it makes (those
// of the mass-flow and exhaust-velocity pictures have no underscore), its y
// label record and the tail of its plot record.
struct plot_script {
  const char* script_suffix;
  const char* picture_suffix;
  const char* ylabel;
  const char* plot_tail;
};

extern const plot_script plot_scripts[5];

// The first six records that every plot script shares: the terminal record,
// the picture's name `picture` in a single-quoted string (one record however
// long it is), the data style, the grid, and the two axis-label records.
void write_plot_preamble(record_sink& script, std::string_view terminal, std::string_view picture,
                         std::string_view xlabel, std::string_view ylabel);

// The first three records of the scripts of the other pictures (the summary,
// the cross-section): the PNG terminal of `width` x `height` pixels (with
// `options`, such as a font, after the size), the picture's name `picture`
// as a string of plot_string (reports/names.h), and UTF-8 as the encoding.
void write_picture_opening(record_sink& script, int width, int height, const std::string& picture,
                           std::string_view options = {});

// Writes one of `plot_scripts` to `path` and closes it: eight
// records, the first seven free form, the last under "(A)"; with `from_zero`
// a free-form record "set yrange [0:*]" after the y label, so that the axis
// starts at zero. Throws run_error when the file cannot be opened or written.
void write_plot_script(const std::string& path, const plot_script& script, const run_parameters& params,
                       bool from_zero = false);

// For each script in order: writes it, closes it and draws its picture
// (draw_picture). With `fixed_exit` (a nozzle with a fixed exit) the
// exhaust-velocity axis starts at zero.
void write_plot_scripts(const run_parameters& params, bool fixed_exit = false);

// The plot phase. begin_pictures() opens the staging directory of the run's
// pictures in ./output/ (on systems where the plotter can run there: see
// plotter_staging_supported); draw_picture() runs the plotter on one script
// and checks the picture it leaves; end_pictures() hands every complete
// picture to the run's open set of files (records/sinks.h), which puts them
// in place with the rest and then removes the staging directory (without a
// set, each picture takes its place by a rename now), and returns how many
// pictures failed with the phase's warnings, for the driver to print
// (abandon_pictures() instead on a failure). Without begin_pictures() the
// plotter runs in the working directory and its pictures are checked where
// they are; end_pictures() still gives their warnings. Something left at the
// name of the plotter's messages that cannot be removed throws run_error
// naming it.
//
// A picture fails when the plotter ends with a status other than 0, by a
// signal or past `time_limit_seconds`, or leaves no picture, an empty one or
// one without its end (the PNG's IEND chunk, the GIF's trailer); each failure
// is one warning naming the picture, with the plotter's last message. What the
// plotter says otherwise (the frame count of an animation, an empty range it
// widened) is dropped. A plotter that cannot be started is the one warning of
// the run about it, and no failure.
struct picture_phase_end {
  int failed = 0;                     // pictures that failed
  std::vector<std::string> warnings;  // the plotter's missing (once), then one per failed picture
};
void begin_pictures(const run_parameters& params, const std::vector<std::string>& more_data = {});
// The same for the scripts of other pictures: the staging directory's
// output/ holds links to `data_files` (files of ./output/ the scripts read,
// under their names there), and its temp links to ./temp/ when `frames`.
// begin_pictures(params, more_data) is this with the run's table and
// `more_data` (the outlines of the cross-section picture) and, for an
// animation, its frames.
void begin_pictures(const std::vector<std::string>& data_files, bool frames);
void draw_picture(const std::string& script_path, const std::string& picture_path, double time_limit_seconds);
picture_phase_end end_pictures();
// Removes the staging directory and the pictures in it, none put in place (a
// run that fails during its plot phase).
void abandon_pictures();

// The plot phase for the lifetime of the object: begun at its start, and
// abandoned (abandon_pictures) when it goes without end(), whatever threw.
class picture_phase {
 public:
  picture_phase(const std::vector<std::string>& data_files, bool frames) { begin_pictures(data_files, frames); }
  explicit picture_phase(const run_parameters& params, const std::vector<std::string>& more_data = {}) {
    begin_pictures(params, more_data);
  }
  ~picture_phase() {
    if (!ended_) abandon_pictures();
  }
  picture_phase_end end() {
    ended_ = true;
    return end_pictures();
  }
  picture_phase(const picture_phase&) = delete;
  picture_phase& operator=(const picture_phase&) = delete;

 private:
  bool ended_ = false;
};

// The time a plot of the table may take before it is stopped: two minutes,
// and twenty seconds more for each megabyte of the table.
double plot_time_limit(const run_parameters& params);

}  // namespace tervol
