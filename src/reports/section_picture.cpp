#include "reports/section_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "grain/port_geometry.h"
#include "records/sinks.h"
#include "reports/decimal_text.h"
#include "reports/names.h"
#include "reports/plots.h"

namespace tervol {

namespace {

// Each panel's cell of the picture, in pixels, and the band of the title
// above the cells.
constexpr int cell_width = 640;
constexpr int cell_height = 560;
constexpr int title_band = 50;

// The ramp of the outlines, from the port as cast to the last one: dark blue,
// purple, red, orange, clear on the propellant's colour.
constexpr int ramp[][3] = {{0x1a, 0x3d, 0x8f}, {0x7b, 0x2d, 0x8e}, {0xc0, 0x39, 0x2b}, {0xe6, 0x7e, 0x22}};
constexpr const char* propellant_colour = "#efe3c2";
constexpr const char* case_colour = "#303030";
constexpr const char* support_colour = "#9a9a9a";
constexpr const char* port_colour = "#ffffff";

std::string ramp_colour(int k) {
  const double t = static_cast<double>(k) / (section_outlines - 1) * (std::size(ramp) - 1);
  const std::size_t j = std::min(static_cast<std::size_t>(t), std::size(ramp) - 2);
  const double u = t - static_cast<double>(j);
  static const char digits[] = "0123456789abcdef";
  std::string colour = "#";
  for (int c = 0; c < 3; ++c) {
    const int v = static_cast<int>(std::lround(ramp[j][c] + u * (ramp[j + 1][c] - ramp[j][c])));
    colour += digits[v / 16];
    colour += digits[v % 16];
  }
  return colour;
}

double mm(double metres) { return metres * 1000; }

// "1", "1 e 3", "1, 3 e 5".
std::string numbers_listed(const std::vector<std::size_t>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += i + 1 == numbers.size() ? " e " : ", ";
    text += std::to_string(numbers[i]);
  }
  return text;
}

std::string data_name(const run_parameters& params) { return output_name(params, "_secao.txt"); }

using polygon = std::vector<outline_point>;

// A block of the data that fills the port as cast of a panel: its own
// polygons, the islands of propellant inside them, or the inert support.
struct fill_block {
  std::size_t panel;
  const char* colour;
  std::vector<polygon> rings;
};

// The fill blocks in the order of the data, after the outlines, and of their
// drawing: each panel's port, then its islands and its support where it has
// them.
std::vector<fill_block> fill_blocks(const std::vector<section_panel>& panels) {
  std::vector<fill_block> blocks;
  for (std::size_t p = 0; p < panels.size(); ++p) {
    fill_block port{p, port_colour, {}};
    fill_block islands{p, propellant_colour, {}};
    for (const polygon& ring : panels[p].outlines.front())
      (goes_round_port(ring) ? port : islands).rings.push_back(ring);
    blocks.push_back(std::move(port));
    if (!islands.rings.empty()) blocks.push_back(std::move(islands));
    const port_shape& shape = panels[p].shape;
    if (shape.form == port_form::rod_and_tube && shape.support_diameter > 0) {
      polygon support;
      const double Rs = shape.support_diameter / 2;
      for (int j = 0; j < 120; ++j) {
        const double angle = 2 * std::numbers::pi * j / 120;
        support.push_back({Rs * std::cos(angle), Rs * std::sin(angle)});
      }
      blocks.push_back({p, support_colour, {support}});
    }
  }
  return blocks;
}

// One block of the data: the polygons, each closed back to its first point
// (so that its line is too), a blank record between two.
void write_block(text_file& file, const std::vector<polygon>& rings, bool first) {
  if (!first) {
    file.put_record("");
    file.put_record("");
  }
  for (std::size_t r = 0; r < rings.size(); ++r) {
    if (r > 0) file.put_record("");
    const polygon& ring = rings[r];
    for (std::size_t j = 0; j <= ring.size() && !ring.empty(); ++j) {
      const outline_point& q = ring[j % ring.size()];
      file.put_record(fixed(mm(q.x), 4) + " " + fixed(mm(q.y), 4));
    }
  }
}

}  // namespace

std::vector<section_panel> section_panels(const std::vector<port_shape>& segments) {
  std::vector<section_panel> panels;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const port_shape& shape = segments[i];
    if (shape.form == port_form::circular) continue;
    auto same = std::find_if(panels.begin(), panels.end(), [&](const section_panel& p) { return p.shape == shape; });
    if (same == panels.end()) {
      const cast_port port = cast_port_of(shape);
      section_panel panel{{}, shape, port_web(port), {}};
      for (int k = 0; k < section_outlines; ++k)
        panel.outlines.push_back(port_outline_at(port, section_distance(panel, k)));
      panels.push_back(std::move(panel));
      same = panels.end() - 1;
    }
    same->segments.push_back(i + 1);
  }
  return panels;
}

double section_distance(const section_panel& panel, int k) { return panel.web * k / section_outlines; }

std::string section_panel_title(const section_panel& panel) {
  std::string title = (panel.segments.size() == 1 ? "segmento " : "segmentos ") + numbers_listed(panel.segments);
  title += ": \"" + std::string(port_form_name(panel.shape.form)) + "\"";
  if (panel.shape.form == port_form::finocyl && panel.shape.inverted_fins) title += " (aletas invertidas)";
  return title + ", web " + fixed(mm(panel.web), 2) + " mm";
}

std::vector<std::string> write_section_data(const run_parameters& params, const std::vector<section_panel>& panels) {
  if (panels.empty()) {
    // A picture of an earlier run of the title would stand for another motor.
    for (const char* suffix : {"_secao.png", "_secao.gnu", "_secao.txt"}) withdraw_output(output_name(params, suffix));
    return {};
  }
  const std::string path = data_name(params);
  text_file file(path);
  bool first = true;
  for (const section_panel& panel : panels) {
    for (const std::vector<polygon>& outline : panel.outlines) {
      write_block(file, outline, first);
      first = false;
    }
  }
  for (const fill_block& block : fill_blocks(panels)) write_block(file, block.rings, false);
  file.close();
  return {path};
}

void write_section_script(const std::string& path, const run_parameters& params,
                          const std::vector<section_panel>& panels) {
  const std::size_t n = panels.size();
  const std::size_t columns = n <= 3 ? n : static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
  const std::size_t rows = (n + columns - 1) / columns;
  const int width = cell_width * static_cast<int>(columns);
  const int height = cell_height * static_cast<int>(rows) + title_band;
  const double band = static_cast<double>(title_band) / height;
  const double cell_x = 1.0 / static_cast<double>(columns);
  const double cell_y = (1.0 - band) / static_cast<double>(rows);
  const std::string data = plot_string(data_name(params));
  const std::vector<fill_block> fills = fill_blocks(panels);

  text_file file(path);
  write_picture_opening(file, width, height, output_name(params, "_secao.png"), "font ',11'");
  file.put_record("set multiplot title " + plot_string(shown_title(params)) + " font ',16' noenhanced");
  file.put_record("set xlabel 'mm'");
  file.put_record("set ylabel 'mm'");
  file.put_record("set tics font ',9'");
  for (std::size_t p = 0; p < n; ++p) {
    const section_panel& panel = panels[p];
    const double column = static_cast<double>(p % columns);
    const double row = static_cast<double>(p / columns);
    const double Re = panel.shape.outer_diameter / 2;
    const std::string reach = fixed(mm(Re) * 1.05, 3);
    file.put_record("unset object");
    // The cell's plot area, the same in every cell whatever its key holds;
    // one millimetre the same length along both axes.
    const double left = column * cell_x;
    const double top = 1.0 - band - row * cell_y;
    file.put_record("set lmargin at screen " + fixed(left + 0.10 * cell_x, 4));
    file.put_record("set rmargin at screen " + fixed(left + 0.82 * cell_x, 4));
    file.put_record("set tmargin at screen " + fixed(top - 0.08 * cell_y, 4));
    file.put_record("set bmargin at screen " + fixed(top - 0.90 * cell_y, 4));
    file.put_record("set size ratio -1");
    file.put_record("set key at screen " + fixed(left + 0.835 * cell_x, 4) + ", " + fixed(top - 0.08 * cell_y, 4) +
                    " top left vertical Left reverse title 'x (mm)' font ',9' samplen 2");
    file.put_record("set title " + plot_string(section_panel_title(panel)) + " noenhanced");
    file.put_record("set xrange [-" + reach + ":" + reach + "]");
    file.put_record("set yrange [-" + reach + ":" + reach + "]");
    // The case, filled with the propellant's colour.
    file.put_record("set object 1 circle at first 0, first 0 size first " + fixed(mm(Re), 4) +
                    " fillcolor rgb '" + propellant_colour + "' fillstyle solid 1.0 border linecolor rgb '" +
                    case_colour + "' linewidth 2 behind");
    // The port as cast filled, its islands of propellant and the support
    // over it, then the outlines over them.
    std::string plot = "plot";
    for (std::size_t j = 0; j < fills.size(); ++j) {
      if (fills[j].panel != p) continue;
      plot += (plot == "plot" ? " " : ", ") + data + " index " + std::to_string(n * section_outlines + j) +
              " notitle with filledcurves closed fillcolor rgb '" + fills[j].colour + "' fillstyle solid 1.0 noborder";
    }
    for (int k = 0; k < section_outlines; ++k) {
      plot += plot == "plot" ? " " : ", ";
      plot += data + " index " + std::to_string(p * section_outlines + k) + " title '" +
              fixed(mm(section_distance(panel, k)), 2) + "' with lines linewidth 2 linecolor rgb '" + ramp_colour(k) +
              "'";
    }
    file.put_record(plot);
  }
  file.put_record("unset multiplot");
  file.close();
}

void draw_section(const run_parameters& params, const std::vector<section_panel>& panels) {
  if (panels.empty()) return;
  const std::string path = output_name(params, "_secao.gnu");
  write_section_script(path, params, panels);
  draw_picture(path, output_name(params, "_secao.png"), plot_time_limit(params));
}

}  // namespace tervol
