#include "reports/plots.h"

#include "platform/os.h"
#include "records/format.h"
#include "records/sinks.h"
#include "records/text.h"
#include "reports/names.h"

namespace tervol {

// Columns of the table: 2 time, 3 thrust, 5 pressure, 6 Kn, 7 mass flow, 8
// exhaust velocity.
const plot_script plot_scripts[5] = {
    {"_forca.gnu", "_forca.png", "set ylabel 'F (N)'",
     ".txt' using 2:3 notitle with lines linetype -1 linewidth 2"},
    {"_pressao.gnu", "_pressao.png", "set ylabel 'pressão (bar)'",
     ".txt' using 2:5 notitle with lines linetype -1 linewidth 2"},
    {"_Kn.gnu", "_Kn.png", "set ylabel 'Kn (adim)'",
     ".txt' using 2:6 notitle with lines linetype -1 linewidth 2"},
    {"_fm.gnu", "fm.png", "set ylabel 'Fluxo de Massa (g/s)'",
     ".txt' using 2:7 notitle with lines linetype -1 linewidth 2"},
    {"_ve.gnu", "ve.png", "set ylabel 'Velocidade de Ejeção (m/s)'",
     ".txt' using 2:8 notitle with lines linetype -1 linewidth 2"},
};

void write_plot_preamble(record_sink& script, std::string_view terminal, std::string_view picture,
                         std::string_view xlabel, std::string_view ylabel) {
  static const compiled_format unsplit_record = compile_format("(1X,A)");
  write_free_form(script, {terminal});
  // The picture's name is one record however long the title is: a plotter
  // command split over two lines would end its string at the first line's end
  // and run the rest of the title as a command of its own. A blank, then the
  // text: the bytes of a free-form record whenever the text fits one.
  write_formatted(script, unsplit_record, {"set out '" + apostrophes_doubled(picture) + "'"});
  write_free_form(script, {"set style data lines"});
  write_free_form(script, {"set grid"});
  write_free_form(script, {xlabel});
  write_free_form(script, {ylabel});
}

void write_plot_script(const std::string& path, const plot_script& script, const run_parameters& params) {
  const std::string T = apostrophes_doubled(trimmed(params.title));
  text_file file(path);
  write_plot_preamble(file, "set term png nocrop enhanced size 1280, 720", output_name(params, script.picture_suffix),
                      "set xlabel 't (s)'", script.ylabel);
  // "set timestamp": the plotter of today no longer knows "set time" and would
  // stop reading the script before its plot.
  write_free_form(file, {"set timestamp"});
  write_formatted(file, "(A)", {"plot './output/" + T + script.plot_tail});
  file.close();
}

std::vector<std::string> write_plot_scripts(const run_parameters& params) {
  std::vector<std::string> warnings;
  for (const plot_script& script : plot_scripts) {
    const std::string path = output_name(params, script.script_suffix);
    write_plot_script(path, script, params);
    // The plotter flushes the console before it starts; a missing one is
    // reported once.
    if (run_plotter(path) == plotter_not_started && warnings.empty()) warnings.push_back(plotter_missing_warning());
  }
  return warnings;
}

}  // namespace tervol
