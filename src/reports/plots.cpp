#include "reports/plots.h"

#include "platform/process.h"
#include "records/format.h"
#include "records/sinks.h"
#include "records/text.h"
#include "reports/names.h"

namespace tervol {

// Columns of the table: 2 time, 3 thrust, 5 pressure, 6 Kn, 7 mass flow, 8
// exhaust velocity.
const plot_script plot_scripts[5] = {
    {"_forca.gnu", "_forca.png'", "set ylabel 'F (N)'",
     ".txt' using 2:3 notitle with lines linetype -1 linewidth 2"},
    {"_pressao.gnu", "_pressao.png'", "set ylabel 'pressão (bar)'",
     ".txt' using 2:5 notitle with lines linetype -1 linewidth 2"},
    {"_Kn.gnu", "_Kn.png'", "set ylabel 'Kn (adim)'",
     ".txt' using 2:6 notitle with lines linetype -1 linewidth 2"},
    {"_fm.gnu", "fm.png'", "set ylabel 'Fluxo de Massa (g/s)'",
     ".txt' using 2:7 notitle with lines linetype -1 linewidth 2"},
    {"_ve.gnu", "ve.png'", "set ylabel 'Velocidade de Ejeção (m/s)'",
     ".txt' using 2:8 notitle with lines linetype -1 linewidth 2"},
};

std::string plot_quoted(std::string_view title) { return apostrophes_doubled(title); }

namespace {

const compiled_format unsplit_record = compile_format("(1X,A)");

}  // namespace

void write_plot_script(const std::string& path, const plot_script& script, const run_parameters& params) {
  const std::string T = plot_quoted(trimmed(params.title));
  text_file file(path);
  write_free_form(file, {"set term png nocrop enhanced size 1280, 720"});
  // The picture's name is one record however long the title is: a plotter
  // command split over two lines would end its string at the first line's end
  // and run the rest of the title as a command of its own. A blank, then the
  // text: the bytes of a free-form record whenever the text fits one.
  write_formatted(file, unsplit_record, {"set out './output/" + T + script.picture_suffix});
  write_free_form(file, {"set style data lines"});
  write_free_form(file, {"set grid"});
  write_free_form(file, {"set xlabel 't (s)'"});
  write_free_form(file, {script.ylabel});
  // "set timestamp": the plotter of today no longer knows "set time" and would
  // stop reading the script before its plot.
  write_free_form(file, {"set timestamp"});
  write_formatted(file, "(A)", {"plot './output/" + T + script.plot_tail});
  file.close();
}

void write_plot_scripts(const run_parameters& params) {
  for (const plot_script& script : plot_scripts) {
    const std::string path = output_name(params, script.script_suffix);
    write_plot_script(path, script, params);
    // The plotter flushes the console before it starts; a missing one is
    // reported once in the run.
    if (run_plotter(path) == plotter_not_started) warn_once(plotter_missing_warning());
  }
}

}  // namespace tervol
