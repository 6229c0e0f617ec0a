// The cross-section picture of the shaped segments: its panels, the script
// and the outlines it reads, and the picture the real plotter draws from them
// in the plot phase.
#include "reports/section_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "grain/port_section.h"
#include "records/text.h"
#include "reports/plots.h"
#include "port_shapes.h"
#include "support.h"

namespace tervol {
namespace {

using namespace tervol_test;

std::string two_decimals(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// The web of a shape, in mm, as the panel titles show it.
std::string web_text(const port_shape& shape) { return two_decimals(port_section(shape).web() * 1000); }

port_shape circle(double De, double Di) {
  port_shape s;
  s.outer_diameter = De;
  s.core_diameter = Di;
  return s;
}

TEST(section_panels, one_per_distinct_shaped_segment_in_order_labelled_with_its_segments) {
  const port_shape fin = shape_named("finocyl");
  const port_shape star = shape_named("estrela");
  const port_shape moon = shape_named("lua");
  const port_shape inverted = shape_named("finocyl invertido");
  port_shape wider_fin = fin;
  wider_fin.outer_diameter = 0.050;
  struct row {
    std::vector<port_shape> stack;
    std::vector<std::string> titles;
  };
  const row rows[] = {
      {{fin, star, fin, circle(0.048, 0.016), fin},
       {"segmentos 1, 3 e 5: \"finocyl\", web " + web_text(fin) + " mm",
        "segmento 2: \"estrela\", web " + web_text(star) + " mm"}},
      {{moon, inverted, moon},
       {"segmentos 1 e 3: \"lua\", web " + web_text(moon) + " mm",
        "segmento 2: \"finocyl\" (aletas invertidas), web " + web_text(inverted) + " mm"}},
      // The same keys in a wider case are another section.
      {{fin, wider_fin},
       {"segmento 1: \"finocyl\", web " + web_text(fin) + " mm",
        "segmento 2: \"finocyl\", web " + web_text(wider_fin) + " mm"}},
      {{circle(0.048, 0.016), circle(0.048, 0)}, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.titles.empty() ? "circular" : r.titles.front());
    std::vector<std::string> titles;
    for (const section_panel& p : section_panels(r.stack)) titles.push_back(section_panel_title(p));
    EXPECT_EQ(titles, r.titles);
  }
}

class section_files : public ::testing::Test {
 protected:
  scratch_dir dir_{"section", scratch_dir::working};
};

run_parameters titled(const std::string& title) {
  run_parameters p;
  p.title = make_text(title);
  return p;
}

// Records split at runs of two blank records (the data's blocks).
std::vector<std::vector<std::string>> blocks_of(const std::vector<std::string>& records) {
  std::vector<std::vector<std::string>> blocks(1);
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].empty() && i + 1 < records.size() && records[i + 1].empty()) {
      blocks.emplace_back();
      ++i;
    } else {
      blocks.back().push_back(records[i]);
    }
  }
  return blocks;
}

// A stack of a finocyl, a rod and tube on its support and the finocyl again:
// two panels, each plotting its ten outlines from its own blocks, which hold
// the port's outline at those distances, every polygon closed.
TEST_F(section_files, script_and_outlines_of_a_two_shape_stack) {
  const run_parameters params = titled("  Motor d'Ouro");
  const port_shape fin = shape_named("finocyl");
  const port_shape tube = shape_named("tubo e haste");
  const std::vector<section_panel> panels = section_panels({fin, tube, fin});
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(write_section_data(params, panels), std::vector<std::string>{"./output/Motor d'Ouro_secao.txt"});
  write_section_script("output/s.gnu", params, panels);

  const std::vector<std::string> records = file_records("output/s.gnu");
  ASSERT_GE(records.size(), 4u);
  EXPECT_EQ(records[1], "set out './output/Motor d''Ouro_secao.png'");
  EXPECT_EQ(records[3], "set multiplot title 'Motor d''Ouro' font ',16' noenhanced");
  EXPECT_EQ(records.back(), "unset multiplot");
  std::vector<std::string> titles, plots, cases;
  for (const std::string& r : records) {
    if (r.starts_with("set title ")) titles.push_back(r);
    if (r.starts_with("plot ")) plots.push_back(r);
    if (r.starts_with("set object ")) cases.push_back(r);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"set title 'segmentos 1 e 3: \"finocyl\", web " + web_text(fin) +
                                                   " mm' noenhanced",
                                               "set title 'segmento 2: \"tubo_e_haste\", web " + web_text(tube) +
                                                   " mm' noenhanced"}));
  // The case of each panel, 48 mm across, in the propellant's colour.
  static const std::regex case_circle("set object 1 circle at first 0, first 0 size first 24\\.0000 fillcolor rgb "
                                      "'(#[0-9a-f]{6})' .* behind");
  ASSERT_EQ(cases.size(), 2u);
  std::smatch propellant;
  ASSERT_TRUE(std::regex_match(cases[0], propellant, case_circle)) << cases[0];
  EXPECT_EQ(cases[1], cases[0]);

  // 20 outlines, then the fills: the finocyl's port; the port of the rod
  // and tube (its tube, 30 mm across), the rod (14 mm) and the support (4 mm).
  const auto blocks = blocks_of(file_records("output/Motor d'Ouro_secao.txt"));
  ASSERT_EQ(blocks.size(), 2u * section_outlines + 4);
  const double fill_radius[] = {0, 15, 7, 2};
  for (std::size_t b = 21; b < blocks.size(); ++b) {
    SCOPED_TRACE(b);
    for (const std::string& line : blocks[b]) {
      double bx = 0, by = 0;
      ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf", &bx, &by), 2) << line;
      EXPECT_NEAR(std::hypot(bx, by), fill_radius[b - 20], 1e-3);
    }
  }
  EXPECT_EQ(blocks[20], blocks[0]);  // the finocyl's port as cast, its own outline

  ASSERT_EQ(plots.size(), 2u);
  for (std::size_t p = 0; p < 2; ++p) {
    const port_section section(p == 0 ? fin : tube);
    const cast_port cast = cast_port_of(p == 0 ? fin : tube);
    // The fills first, each block's colour: the port white, the rod in the
    // propellant's colour, the support grey; then the outlines, each entry
    // the data, its block, its x in mm, its colour of the ramp.
    static const std::regex fill("'\\./output/Motor d''Ouro_secao\\.txt' index ([0-9]+) notitle with filledcurves "
                                 "closed fillcolor rgb '(#[0-9a-f]{6})' fillstyle solid 1\\.0 noborder");
    static const std::regex entry("'\\./output/Motor d''Ouro_secao\\.txt' index ([0-9]+) title '([0-9.]+)' "
                                  "with lines linewidth 2 linecolor rgb '(#[0-9a-f]{6})'");
    std::vector<std::string> fills;
    std::string entries = "plot";
    for (std::sregex_iterator m(plots[p].begin(), plots[p].end(), fill), end; m != end; ++m) {
      entries += (entries == "plot" ? " " : ", ") + m->str();
      fills.push_back((*m)[1].str() + " " + (*m)[2].str());
    }
    if (p == 0) EXPECT_EQ(fills, std::vector<std::string>{"20 #ffffff"});
    else EXPECT_EQ(fills, (std::vector<std::string>{"21 #ffffff", "22 " + propellant[1].str(), "23 #9a9a9a"}));
    std::vector<std::string> indices, distances, expected_indices, expected_distances;
    std::set<std::string> colours;
    for (std::sregex_iterator m(plots[p].begin(), plots[p].end(), entry), end; m != end; ++m) {
      entries += ", " + m->str();
      indices.push_back((*m)[1]);
      distances.push_back((*m)[2]);
      colours.insert((*m)[3]);
    }
    for (int k = 0; k < section_outlines; ++k) {
      const double x = section.web() * k / 10;
      const std::size_t index = p * 10 + k;
      expected_indices.push_back(std::to_string(index));
      expected_distances.push_back(two_decimals(x * 1000));

      // The block: the polygons of the outline, in mm, each closed.
      SCOPED_TRACE(index);
      const auto rings = port_outline_at(cast, x);
      std::size_t line = 0;
      for (std::size_t r = 0; r < rings.size(); ++r) {
        if (r > 0) {
          ASSERT_LT(line, blocks[index].size());
          EXPECT_EQ(blocks[index][line++], "");
        }
        for (std::size_t j = 0; j <= rings[r].size(); ++j) {
          ASSERT_LT(line, blocks[index].size());
          double bx = 0, by = 0;
          ASSERT_EQ(std::sscanf(blocks[index][line++].c_str(), "%lf %lf", &bx, &by), 2);
          const outline_point& q = rings[r][j % rings[r].size()];
          EXPECT_NEAR(bx, q.x * 1000, 5e-5);
          EXPECT_NEAR(by, q.y * 1000, 5e-5);
        }
      }
      EXPECT_EQ(line, blocks[index].size());
    }
    EXPECT_EQ(plots[p], entries);  // nothing but the fills and the outlines
    EXPECT_EQ(indices, expected_indices);
    EXPECT_EQ(distances, expected_distances);
    EXPECT_EQ(colours.size(), 10u);
  }
}

// A stack without a shaped segment has no picture: what an earlier run of the
// title left goes, and the plot phase draws nothing.
TEST_F(section_files, no_shaped_segment_withdraws_an_earlier_picture) {
  const run_parameters params = titled("Motor 1");
  for (const char* name : {"output/Motor 1_secao.png", "output/Motor 1_secao.gnu", "output/Motor 1_secao.txt"})
    write_file(name, "antes");
  const std::vector<section_panel> panels = section_panels({circle(0.048, 0.016)});
  EXPECT_TRUE(write_section_data(params, panels).empty());
  draw_section(params, panels);
  EXPECT_EQ(snapshot("output"), (std::map<std::string, std::string>{}));
}

// With the real plotter, through the plot phase that stages the outlines
// beside the table: the picture is whole and the plotter says nothing.
TEST_F(section_files, the_plotter_draws_it_in_the_plot_phase) {
  if (!plotter_on_path()) GTEST_SKIP() << "gnuplot is not on PATH";
  const run_parameters params = titled("Motor d'Ouro ^{2}");
  write_file("output/Motor d'Ouro ^{2}.txt", "");
  std::vector<port_shape> stack;
  for (const named_shape& s : sample_shapes()) stack.push_back(s.shape);
  const std::vector<section_panel> panels = section_panels(stack);
  ASSERT_EQ(panels.size(), stack.size());
  picture_phase stage(params, write_section_data(params, panels));
  testing::internal::CaptureStderr();
  draw_section(params, panels);
  const picture_phase_end end = stage.end();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(end.failed, 0);
  EXPECT_EQ(end.warnings, std::vector<std::string>{});
  const std::string png = read_file("output/Motor d'Ouro ^{2}_secao.png");
  ASSERT_GT(png.size(), 20u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12));
}

}  // namespace
}  // namespace tervol
