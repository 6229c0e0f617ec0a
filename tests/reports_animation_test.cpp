// The burning-front animation: frame names, frame files written from the rows
// of the type-4 burn, the outline and the animation script, and the removal of
// exactly the files the run wrote in ./temp/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "grain/grain.h"
#include "records/text.h"
#include "reports/animation.h"
#include "support.h"

namespace tervol {
namespace {

namespace fs = std::filesystem;
using tervol_test::unread;
using tervol_test::file_records;
using tervol_test::tube_params;

// Seven nodes over L = 0.2 m, Ri = 10 mm, Re = 25 mm.
run_parameters front_params(std::int32_t freq, const std::string& title = "teste") {
  run_parameters p = tube_params(4);
  p.title = make_text(title);
  p.grain_length = 0.2;
  p.activation_rate = 30;
  p.time_step = 0.001;
  p.freq = freq;
  return p;
}

// `steps` burning steps of 0.5 mm from the set-up `g` has, each row handed to
// `animation`; the radii after each step in `radii`.
void burn(grain_state& g, const run_parameters& p, front_animation& animation, std::int32_t steps,
          std::vector<std::vector<double>>* radii = nullptr) {
  step_record row;
  for (std::int32_t i = 1; i <= steps; ++i) {
    g.x += 0.0005;
    EXPECT_TRUE(grain_advance(g, p, {0.0005 / p.time_step, 0.0005}, i));
    if (radii != nullptr) radii->push_back(g.node_radius);
    row.i = i;
    animation.put_step(row, g);
  }
}

std::vector<std::string> temp_files() {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator("temp")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void touch(const std::string& path) { std::ofstream(path) << "not written by the run\n"; }

TEST(frame_name, five_digits_with_leading_zeros_and_none_beyond_99999) {
  struct row {
    std::int32_t k;
    const char* text;
  };
  const row rows[] = {{1, "00001"},    {9, "00009"},    {10, "00010"},     {99, "00099"},
                      {100, "00100"},  {999, "00999"},  {1000, "01000"},   {9999, "09999"},
                      {10000, "10000"}, {99999, "99999"}, {100000, "99999"}, {123456, "99999"}};
  std::string name = make_text("");
  for (const row& r : rows) {
    set_frame_name(name, r.k);
    EXPECT_EQ(name.size(), parameter_text_length);
    EXPECT_EQ(trimmed(name), r.text) << r.k;
  }
}

TEST(animation, frames_every_freq_steps_then_outline_script_and_removal) {
  tervol_test::scratch_dir dir("animation", tervol_test::scratch_dir::working);
  touch("temp/other.txt");
  touch("temp/00004.txt");  // a frame number this run does not reach
  run_parameters p = front_params(3);
  grain_state g = grain_setup(p);
  front_animation animation(p);
  std::vector<std::vector<double>> radii;
  burn(g, p, animation, 10, &radii);

  EXPECT_EQ(animation.frame_count(), 3);
  EXPECT_EQ(temp_files(), (std::vector<std::string>{"00001.txt", "00002.txt", "00003.txt", "00004.txt", "other.txt"}));
  // Frame k shows the radii after step 3k: one line per node and a closing
  // line at L with the last node's radius, each two free-form reals.
  for (int k = 1; k <= 3; ++k) {
    const std::vector<std::string> records = file_records("temp/0000" + std::to_string(k) + ".txt");
    ASSERT_EQ(records.size(), 8u) << k;
    const std::vector<double>& r = radii[3 * k - 1];
    for (int j = 1; j <= 8; ++j) {
      const std::string& rec = records[j - 1];
      ASSERT_EQ(rec.size(), 50u) << rec;
      const int node = j <= 7 ? j : 7;
      // 16 significant digits are shown.
      EXPECT_NEAR(std::strtod(rec.substr(0, 25).c_str(), nullptr), j == 8 ? 0.2 : (j - 1) * g.node_spacing, 1e-16)
          << rec;
      EXPECT_NEAR(std::strtod(rec.substr(25).c_str(), nullptr), r[node - 1], 1e-17) << rec;
    }
  }
  EXPECT_EQ(file_records("temp/00001.txt")[0], "   0.000000000000000E+000   1.150000000000000E-002");

  animation.write_animation(g);
  EXPECT_EQ(file_records("temp/grao.txt"),
            (std::vector<std::string>{"   0.000000000000000E+000   1.000000000000000E-002",
                                      "   2.000000000000000E-001   1.000000000000000E-002",
                                      "   2.000000000000000E-001   2.500000000000000E-002",
                                      "   0.000000000000000E+000   2.500000000000000E-002",
                                      "   0.000000000000000E+000   1.000000000000000E-002"}));
  std::vector<std::string> expected = {
      " set terminal gif animate delay 10 size 1280, 720",
      " set out './output/testeprogresso.gif'",
      " set style data lines",
      " set grid",
      " set xlabel 'x (m)'",
      " set ylabel 'r (m)'",
      "set xrange [       -.0010:        .2010]",
      "set yrange [       -.0010:        .0260]",
  };
  for (int k = 1; k <= 3; ++k) {
    expected.push_back(" plot './temp/0000" + std::to_string(k) + ".txt' using 1:2 title 'Frente de chama' \\");
    expected.push_back(" , './temp/grao.txt' using 1:2 title 'Grão-propelente' lw 2 ");
  }
  EXPECT_EQ(file_records("output/testeplot_gif.gnu"), expected);

  animation.remove_files();
  EXPECT_EQ(temp_files(), (std::vector<std::string>{"00004.txt", "other.txt"}));
  EXPECT_TRUE(fs::exists("output/testeplot_gif.gnu"));
}

TEST(animation, freq_zero_writes_and_removes_nothing) {
  tervol_test::scratch_dir dir("animation", tervol_test::scratch_dir::working);
  touch("temp/other.txt");
  run_parameters p = front_params(0);
  grain_state g = grain_setup(p);
  front_animation animation(p);
  burn(g, p, animation, 10);
  EXPECT_EQ(animation.frame_count(), 0);
  EXPECT_EQ(temp_files(), std::vector<std::string>{"other.txt"});
  animation.remove_files();
  EXPECT_EQ(temp_files(), std::vector<std::string>{"other.txt"});
}

// Apostrophes doubled inside the script only, and the "set out" record whole
// however long the title is.
TEST(animation, title_stays_one_quoted_string_of_the_script) {
  struct title_case {
    std::string title, file_title, quoted;
  };
  const std::string long_title(100, 'M');
  for (const title_case& c : {title_case{"  Mc'Fly's motor  ", "Mc'Fly's motor", "Mc''Fly''s motor"},
                              title_case{long_title, long_title, long_title}}) {
    SCOPED_TRACE(c.title);
    tervol_test::scratch_dir dir("animation", tervol_test::scratch_dir::working);
    run_parameters p = front_params(50, c.title);
    grain_state g = grain_setup(p);
    front_animation animation(p);
    burn(g, p, animation, 10);  // fewer steps than freq: no frame
    ASSERT_EQ(animation.frame_count(), 0);
    animation.write_animation(g);
    const std::vector<std::string> script = file_records("output/" + c.file_title + "plot_gif.gnu");
    ASSERT_EQ(script.size(), 8u);
    EXPECT_EQ(script[1], " set out './output/" + c.quoted + "progresso.gif'");
    animation.remove_files();
    EXPECT_TRUE(temp_files().empty());
  }
}

}  // namespace
}  // namespace tervol
