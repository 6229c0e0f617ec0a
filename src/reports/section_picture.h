// The cross-section picture of a stack's shaped segments,
// "./output/" + T + "_secao.png": one panel per distinct shaped segment (the
// segments of the same shape and size share one), with the case, the inert
// support where there is one, and the port's outline as cast and after nine
// more burned distances, evenly spaced, the last a tenth of the web before
// it, in a ramp of colours with their x in millimetres. The outlines are the
// data file "./output/" + T + "_secao.txt", written before the plot phase so
// that the phase stages it beside the table; the plotter draws the picture
// from "./output/" + T + "_secao.gnu". A stack of circular segments alone has
// no such picture.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/port_shape.h"
#include "model/run_parameters.h"

namespace tervol {

// The burned distances each panel shows: k web / 10 for k = 0 to 9, m.
inline constexpr int section_outlines = 10;

// One panel: the segments it shows (numbered from 1, the forward one first),
// their common shape, its web, m, and the port's outline at each distance
// that the panel shows (port_outline_at, grain/port_geometry.h: closed
// polygons with the port on their left, m).
struct section_panel {
  std::vector<std::size_t> segments;
  port_shape shape;
  double web = 0;
  std::vector<std::vector<std::vector<outline_point>>> outlines;
};

// The panels of a stack whose segments have these shapes, forward first: one
// per distinct shape that is not circular, in the order of its first segment.
// Empty when every segment is circular. The shapes must have passed
// check_port_shape (grain/port_shape_check.h).
std::vector<section_panel> section_panels(const std::vector<port_shape>& segments);

// The burned distance of outline k (0 to section_outlines - 1) of a panel, m.
double section_distance(const section_panel& panel, int k);

// The panel's title: its segments ("segmento 2", "segmentos 1 e 3",
// "segmentos 1, 3 e 5"), its `forma` and its web in mm.
std::string section_panel_title(const section_panel& panel);

// Before the plot phase. With panels: writes the outlines to
// "./output/" + T + "_secao.txt" and returns that name, for the plot phase to
// stage with the table (begin_pictures, reports/plots.h): for each panel in
// order, for each of its outlines in order, one block of points "x y" in mm,
// the closed polygons of the outline one blank record apart, the blocks two;
// then the blocks that fill the port as cast: for each panel, its own
// polygons, then the islands of propellant inside it and the inert support
// where it has them. Without panels: withdraws the picture, the script and
// the data that an earlier run of the title left (they would stand for
// another motor) and returns nothing. Throws run_error when the file cannot
// be written.
std::vector<std::string> write_section_data(const run_parameters& params, const std::vector<section_panel>& panels);

// Writes the script to `path` and closes it: every line one record, each
// text a string of plot_string (reports/names.h), the title drawn as plain
// text. Panel p plots block p * section_outlines + k of the data as outline
// k. Throws run_error when the file cannot be opened or written.
void write_section_script(const std::string& path, const run_parameters& params,
                          const std::vector<section_panel>& panels);

// Inside the plot phase: writes "./output/" + T + "_secao.gnu" and draws its
// picture (draw_picture); nothing without panels.
void draw_section(const run_parameters& params, const std::vector<section_panel>& panels);

}  // namespace tervol
