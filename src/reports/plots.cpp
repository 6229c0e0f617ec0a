#include "reports/plots.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "grain/grain.h"
#include "platform/os.h"
#include "records/error.h"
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
  write_formatted(script, unsplit_record, {"set out " + plot_string(picture)});
  write_free_form(script, {"set style data lines"});
  write_free_form(script, {"set grid"});
  write_free_form(script, {xlabel});
  write_free_form(script, {ylabel});
}

void write_picture_opening(record_sink& script, int width, int height, const std::string& picture,
                           std::string_view options) {
  std::string terminal = "set term png nocrop enhanced size " + std::to_string(width) + ", " + std::to_string(height);
  if (!options.empty()) terminal.append(" ").append(options);
  script.put_record(terminal);
  script.put_record("set out " + plot_string(picture));
  script.put_record("set encoding utf8");
}

void write_plot_script(const std::string& path, const plot_script& script, const run_parameters& params,
                       bool from_zero) {
  text_file file(path);
  write_plot_preamble(file, "set term png nocrop enhanced size 1280, 720", output_name(params, script.picture_suffix),
                      "set xlabel 't (s)'", script.ylabel);
  if (from_zero) write_free_form(file, {"set yrange [0:*]"});
  // "set timestamp": the plotter of today no longer knows "set time" and would
  // stop reading the script before its plot.
  write_free_form(file, {"set timestamp"});
  // The table's name, then the rest of the record after its closing quote.
  const std::string_view tail = script.plot_tail;
  const std::size_t quote = tail.find('\'');
  write_formatted(file, "(A)", {"plot " + plot_string(output_name(params, tail.substr(0, quote))) +
                                    std::string(tail.substr(quote + 1))});
  file.close();
}

namespace {

// The pictures of a run are drawn in a staging directory of their own inside
// ./output/, whose own output/ holds links to the run's table and scripts and
// whose temp links to ./temp/: the scripts' names, "./output/T_forca.png" and
// the like, then name files in the staging directory, and no link planted at
// a picture's name in ./output/ is ever written through. Each picture is
// checked there and put in place by a rename at the end of the plot phase.
constexpr const char* stage_root = "./output/.tervol-graficos.tmp";
// What the plotter says while it draws: in the staging directory, else in
// ./output/ under a hidden name.
constexpr const char* staged_capture_name = "./output/.tervol-graficos.tmp/gnuplot.txt";
constexpr const char* capture_name = "./output/.tervol-gnuplot.tmp";

struct staged_path {
  std::string path;
  int slot = -1;
};

struct picture_stage {
  bool open = false;
  std::vector<staged_path> directories;  // the staging directory and its output/
  std::vector<staged_path> links;        // links and pictures still to go
  std::vector<std::pair<staged_path, std::string>> ready;  // checked pictures and their places
  std::vector<std::string> failures;  // one warning each, given at the end of the plot phase
  bool plotter_missing = false;       // the plotter could not be started (told once)
};

picture_stage stage;

staged_path entered(const std::string& path) { return {path, enter_temporary(path)}; }

void drop(staged_path& p, bool directory) {
  if (directory) remove_directory(p.path);
  else remove_file(p.path);
  leave_temporary(p.slot);
  p.slot = -1;
}

// The file name after the last slash.
std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Control bytes of the plotter's message shown escaped, so that the warning
// stays one readable line.
std::string shown_message(std::string_view text) { return control_bytes_escaped(text); }

// The last line the plotter wrote that is not its usual chatter (the count of
// frames of an animation, the adjustment of an empty range), or "".
std::string last_message(const std::string& messages) {
  std::string last;
  std::size_t start = 0;
  while (start < messages.size()) {
    std::size_t end = messages.find('\n', start);
    if (end == std::string::npos) end = messages.size();
    std::string line = messages.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line.find("frames in animation sequence") != std::string::npos ||
        line.find("empty x range") != std::string::npos || line.find("empty y range") != std::string::npos ||
        line.find("empty y2 range") != std::string::npos || line.find_first_not_of(" ^") == std::string::npos)
      continue;
    last = line;
  }
  return last;
}

// What is wrong with the picture at `path`, or "" when it is complete: a PNG
// ends with its IEND chunk, a GIF with its trailer byte.
std::string picture_fault(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "não foi gravado";
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return "ficou vazio";
  static const char png_end[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', '\xAE', 'B', '`', '\x82'};
  const bool is_gif = path.ends_with(".gif");
  const bool complete = is_gif ? bytes.starts_with("GIF8") && bytes.back() == ';'
                               : bytes.starts_with("\x89PNG") &&
                                     bytes.ends_with(std::string_view(png_end, sizeof png_end));
  return complete ? "" : "ficou incompleto";
}

void picture_failed(const std::string& picture, const std::string& reason, const std::string& messages) {
  std::string line = "o gráfico " + picture + " não foi gerado: " + reason;
  const std::string said = last_message(messages);
  if (!said.empty()) line += " (o gnuplot disse: " + shown_message(said) + ")";
  stage.failures.push_back(line);
}

}  // namespace

double plot_time_limit(const run_parameters& params) {
  // Two minutes, and twenty seconds more for each megabyte of the table.
  std::ifstream table(current_name(output_name(params, ".txt")), std::ios::binary | std::ios::ate);
  const double bytes = table ? static_cast<double>(table.tellg()) : 0.0;
  return 120.0 + 20.0 * (bytes > 0 ? bytes : 0.0) / 1.0e6;
}

void begin_pictures(const run_parameters& params, const std::vector<std::string>& more_data) {
  std::vector<std::string> data = {output_name(params, ".txt")};
  data.insert(data.end(), more_data.begin(), more_data.end());
  begin_pictures(data, burns_by_nodes(params) && params.freq > 0);
}

void begin_pictures(const std::vector<std::string>& data_files, bool frames) {
  stage = {};
  if (!plotter_staging_supported()) return;
  int error = 0;
  // What a run killed outright left there (links and pictures only; links
  // are removed, never followed). The lock keeps every other run out.
  std::error_code ignored;
  std::filesystem::remove_all(stage_root, ignored);
  stage.directories.push_back(entered(stage_root));
  if (!create_private_directory(stage_root, error)) {
    leave_temporary(stage.directories.back().slot);
    stage.directories.clear();
    throw file_error(stage_root, "não foi possível criar o diretório dos gráficos (" + system_reason_text(error) + ")");
  }
  stage.directories.push_back(entered(std::string(stage_root) + "/output"));
  if (!create_private_directory(stage.directories.back().path, error))
    throw file_error(stage.directories.back().path,
                     "não foi possível criar o diretório dos gráficos (" + system_reason_text(error) + ")");
  stage.open = true;
  for (const std::string& data : data_files) {
    stage.links.push_back(entered(std::string(stage_root) + "/output/" + base_name(data)));
    link_to(current_name(data), stage.links.back().path, false, error);
  }
  if (frames) {
    stage.links.push_back(entered(std::string(stage_root) + "/temp"));
    link_to("./temp", stage.links.back().path, true, error);
  }
}

void draw_picture(const std::string& script_path, const std::string& picture_path, double time_limit_seconds) {
  plotter_setting setting;
  setting.capture_path = stage.open ? staged_capture_name : capture_name;
  setting.time_limit_seconds = time_limit_seconds;
  std::string drawn = picture_path;
  staged_path script_link;
  staged_path staged_picture;
  if (stage.open) {
    setting.working_directory = stage_root;
    int error = 0;
    script_link = entered(std::string(stage_root) + "/output/" + base_name(script_path));
    link_to(current_name(script_path), script_link.path, false, error);
    drawn = std::string(stage_root) + "/output/" + base_name(picture_path);
    remove_file(drawn);
    staged_picture = entered(drawn);
  } else {
    // The plotter draws over the earlier picture in its place.
    note_output_state(output_state::mixed);
  }
  const plotter_run run = run_plotter(script_path, setting);
  if (stage.open) drop(script_link, false);
  if (run.status == plotter_capture_failed) {
    if (stage.open) drop(staged_picture, false);
    // A name in the way (a directory left there) is no missing plotter.
    throw file_error(setting.capture_path, "não foi possível criar o arquivo das mensagens do gnuplot (" +
                                               system_reason_text(run.capture_error) + "; apague-o)");
  }
  if (run.status == plotter_not_started) {
    if (stage.open) drop(staged_picture, false);
    stage.plotter_missing = true;
    return;
  }
  std::string reason;
  if (run.timed_out) {
    reason = "o gnuplot passou de " + std::to_string(static_cast<long long>(time_limit_seconds)) + " s e foi parado";
  } else if (run.status != 0) {
    reason = run.status < 0 ? "o gnuplot terminou por um sinal"
                            : "o gnuplot terminou com o código " + std::to_string(run.status);
  } else {
    reason = picture_fault(drawn);
    if (!reason.empty()) reason = "o arquivo " + reason;
  }
  if (!reason.empty()) {
    if (stage.open) drop(staged_picture, false);
    picture_failed(picture_path, reason, run.messages);
  } else if (stage.open) {
    stage.ready.emplace_back(staged_picture, picture_path);
  }
}

void abandon_pictures() {
  for (auto& [picture, place] : stage.ready) drop(picture, false);
  for (auto& link : stage.links) drop(link, false);
  for (auto it = stage.directories.rbegin(); it != stage.directories.rend(); ++it) drop(*it, true);
  stage = {};
}

picture_phase_end end_pictures() {
  // Every picture that was drawn whole joins the run's set of files (or
  // takes its place now, without one); a directory at its name leaves it
  // out. The links go, and the staging directory once the set is in place.
  for (auto& link : stage.links) drop(link, false);
  for (auto& [picture, place] : stage.ready) {
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(place, ec))) {
      picture_failed(place, "não foi possível pô-lo no lugar (" + system_reason_text(EISDIR) + ")", "");
      drop(picture, false);
    } else if (hand_to_file_set(picture.path, place, picture.slot)) {
      picture.slot = -1;
    } else {
      int error = 0;
      if (!replace_file(picture.path, place, error))
        picture_failed(place, "não foi possível pô-lo no lugar (" + system_reason_text(error) + ")", "");
      drop(picture, false);
    }
  }
  for (auto it = stage.directories.rbegin(); it != stage.directories.rend(); ++it) {
    remove_with_file_set(it->path, it->slot);
    it->slot = -1;
  }
  picture_phase_end end;
  end.failed = static_cast<int>(stage.failures.size());
  if (stage.plotter_missing) end.warnings.push_back(plotter_missing_warning());
  end.warnings.insert(end.warnings.end(), stage.failures.begin(), stage.failures.end());
  stage = {};
  return end;
}

void write_plot_scripts(const run_parameters& params, bool fixed_exit) {
  for (const plot_script& script : plot_scripts) {
    const std::string path = output_name(params, script.script_suffix);
    // A fixed exit's velocity barely changes while the throat is choked: on
    // an axis fitted to it the flat line would read as a wide swing.
    write_plot_script(path, script, params, fixed_exit && &script == &plot_scripts[4]);
    draw_picture(path, output_name(params, script.picture_suffix), plot_time_limit(params));
  }
}

}  // namespace tervol
