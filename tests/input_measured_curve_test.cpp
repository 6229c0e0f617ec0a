// The measured curve of a static firing read from memory: a spreadsheet's
// export, a logger's file with held samples, a RASP motor file, the units and
// names of the columns, the load cell's zero, gauge and absolute pressure,
// and the files that are refused, each on the line that is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/measured_curve.h"
#include "records/error.h"

namespace {

using tervol::measured_curve;

measured_curve read(const std::string& text, const std::string& name = "ensaio.csv") {
  return tervol::read_measured_curve({text, name});
}

std::string refusal(const std::string& text, const std::string& name = "ensaio.csv") {
  try {
    read(text, name);
  } catch (const tervol::run_error& e) {
    return e.what();
  }
  return "<accepted>";
}

void expect_values(const std::vector<double>& got, const std::vector<double>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], expected[i]) << "sample " << i;
}

// Twelve samples 10 ms apart of a short burn that starts at ignition.
const char* const burn[] = {"0", "50", "100", "100", "100", "100", "100", "100", "100", "50", "0", "0"};

// Rows `from` to `to` (not included) of that burn, "0.04;100".
std::string samples(const std::string& sep = ";", int from = 0, int to = 12) {
  std::string s;
  for (int i = from; i < to; ++i) s += "0." + std::string(i < 10 ? "0" : "") + std::to_string(i) + sep + burn[i] + "\n";
  return s;
}

std::vector<double> scaled(const std::vector<double>& v, double factor) {
  std::vector<double> out;
  for (double x : v) out.push_back(x * factor);
  return out;
}

TEST(measured_curve, forms_of_the_file) {
  const double kgf = 9.80665, lbf = 4.4482216152605, psi = 6894.757293168361;
  const struct {
    const char* name;
    std::string file;
    std::string text;
    std::vector<double> t, F, p;
    bool absolute;
    long zero_samples;  // two samples at rest: their zero is 0
  } cases[] = {
      {"a spreadsheet set to Portuguese: ';', decimal commas, accents, CR LF, a byte-order mark",
       "ensaio.csv",
       "\xef\xbb\xbf# Ensaio 2 do motor K1\r\n# bancada de 2024\r\nTempo (s);Força (kgf);Pressão (bar)\r\n"
       "0,000;0,00;0,00\r\n0,010;5,10;2,50\r\n0,020;10,20;5,00\r\n0,030;10,20;5,00\r\n0,040;10,00;4,90\r\n"
       "0,050;9,80;4,80\r\n0,060;9,60;4,70\r\n0,070;5,00;2,40\r\n0,080;1,00;0,50\r\n0,090;0,00;0,00\r\n",
       {0, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09},
       scaled({0, 5.1, 10.2, 10.2, 10, 9.8, 9.6, 5, 1, 0}, kgf),
       scaled({0, 2.5, 5, 5, 4.9, 4.8, 4.7, 2.4, 0.5, 0}, 1e5),
       false, 0},
      {"a logger faster than its sensor: blanks, ms, each reading held for two samples",
       "log.txt",
       "# HX711 a 80 Hz, gravado a 160 Hz\nt (ms)   F (N)\n"
       "   0.0    0.0\n   6.25   0.0\n  12.5   41.5\n  18.75  41.5\n  25.0   88.0\n  31.25  88.0\n"
       "  37.5   90.5\n  43.75  90.5\n  50.0   12.0\n  56.25  12.0\n  62.5    0.0\n",
       {0, 0.00625, 0.0125, 0.01875, 0.025, 0.03125, 0.0375, 0.04375, 0.05, 0.05625, 0.0625},
       {0, 0, 41.5, 41.5, 88, 88, 90.5, 90.5, 12, 12, 0},
       {},
       false, 2},
      {"a tab between the fields, decimal commas, brackets, columns that are not read",
       "ensaio.tsv",
       "canal\tF [lbf]\ttemperatura (C)\tt [ms]\tp [psi abs]\n"
       "1\t0\t20,5\t0\t14,7\n1\t10,5\t20,5\t10\t150\n1\t21\t20,6\t20\t300\n1\t21\t20,7\t30\t300\n"
       "1\t21\t20,8\t40\t300\n1\t21\t20,8\t50\t300\n1\t21\t20,9\t60\t300\n1\t21\t21\t70\t300\n"
       "1\t10\t21\t80\t140\n1\t0\t21,1\t90\t14,7\n",
       {0, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09},
       scaled({0, 10.5, 21, 21, 21, 21, 21, 21, 10, 0}, lbf),
       scaled({14.7, 150, 300, 300, 300, 300, 300, 300, 140, 14.7}, psi),
       true, 0},
      {"commas between the fields, names in English, any case",
       "firing.csv",
       "TIME (s),THRUST (kN),PRESSURE (MPa)\n0,0,0\n0.1,0.5,1.0\n0.2,1.0,2.0\n0.3,1.0,2.0\n0.4,1.0,2.0\n"
       "0.5,1.0,2.0\n0.6,1.0,2.0\n0.7,1.0,2.0\n0.8,0.5,1.0\n0.9,0,0\n",
       {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9},
       {0, 500, 1000, 1000, 1000, 1000, 1000, 1000, 500, 0},
       {0, 1e6, 2e6, 2e6, 2e6, 2e6, 2e6, 2e6, 1e6, 0},
       false, 0},
      {"a RASP motor file: thrust only, from (0, 0) as the simulators read it",
       "K1.ENG",
       "; tervol: curva de empuxo\n; Titulo: K1\nH101 50 100 P 0.28863 0.28863 tervol\n"
       "   0.0010 34.191\n   0.0020 54.328\n   0.0030 65.993 ; comentario\n   0.0040 72.510\n"
       "   0.0050 76.101\n   0.0060 78.074\n   0.0070 79.163\n   0.0080 60.000\n   0.0090 20.000\n"
       "   0.0100 0.000\n;\n",
       {0, 0.001, 0.002, 0.003, 0.004, 0.005, 0.006, 0.007, 0.008, 0.009, 0.01},
       {0, 34.191, 54.328, 65.993, 72.51, 76.101, 78.074, 79.163, 60, 20, 0},
       {},
       false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const measured_curve m = read(c.text, c.file);
    expect_values(m.time, c.t);
    expect_values(m.thrust, c.F);
    expect_values(m.pressure, c.p);
    EXPECT_EQ(m.pressure_absolute, c.absolute);
    EXPECT_EQ(m.thrust_zero, 0);
    EXPECT_EQ(m.zero_samples, c.zero_samples);
    EXPECT_TRUE(m.warnings.empty());
  }
}

TEST(measured_curve, names_and_units_of_the_columns) {
  const struct {
    const char* header;
    double time_unit, thrust_unit, pressure_unit;  // SI per unit; 0: no pressure column
  } cases[] = {
      {"t (s);F (N)", 1, 1, 0},
      {"T [MS];f [KGF]", 1e-3, 9.80665, 0},
      {"tempo (ms);empuxo (kN);pressao (kPa)", 1e-3, 1000, 1000},
      {"time (s);force (lbf);pressure (atm)", 1, 4.4482216152605, 101325},
      {"Tempo (s);FORÇA (N);PRESSÃO (Pa)", 1, 1, 1},
      {"Tempo (s);For\xe7" "a (N);Press\xe3o (psi)", 1, 1, 6894.757293168361},  // Latin-1
      {"x;t (s);y (m);F (N);P (bar);z", 1, 1, 1e5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    // Every named column reads 2 on the second row.
    std::string text = std::string(c.header) + "\n";
    const bool pressure = c.pressure_unit != 0;
    const bool padded = std::string(c.header).rfind("x;", 0) == 0;
    for (int i = 0; i < 10; ++i) {
      const std::string v = std::to_string(i == 0 ? 0 : 2 * i);
      text += (padded ? "7;" + v + ";7;" + v + ";" + v + ";7" : v + ";" + v + (pressure ? ";" + v : "")) + "\n";
    }
    const measured_curve m = read(text);
    EXPECT_DOUBLE_EQ(m.time[1], 2 * c.time_unit);
    EXPECT_DOUBLE_EQ(m.thrust[1], 2 * c.thrust_unit);
    ASSERT_EQ(m.pressure.empty(), !pressure);
    if (pressure) {
      EXPECT_DOUBLE_EQ(m.pressure[1], 2 * c.pressure_unit);
    }
  }
}

TEST(measured_curve, zero_of_the_load_cell) {
  // A second of the cell at rest (100 samples) before the burn of `burn`.
  const auto idle_then_burn = [](const std::vector<std::string>& idle, double offset) {
    std::string text = "t (s);F (N)\n";
    int i = 0;
    for (const std::string& f : idle) text += std::to_string(i++) + "e-2;" + f + "\n";
    for (const char* f : burn) text += std::to_string(i++) + "e-2;" + std::to_string(std::stod(f) + offset) + "\n";
    return text;
  };
  const std::vector<std::string> at_three(100, "3");
  std::vector<std::string> noisy;  // around 0.5 N, median 0.5
  for (int i = 0; i < 100; ++i) noisy.push_back(i % 3 == 0 ? "0.4" : i % 3 == 1 ? "0.5" : "0.6");
  // The ignition rise begins before the threshold (1 % of the peak above the
  // first sample): its first samples do not move the median.
  std::vector<std::string> slow_rise(100, "-4");
  for (const char* f : {"-3.8", "-3.5", "-3.1"}) slow_rise.push_back(f);
  const struct {
    const char* name;
    std::string text;
    double zero;
    long samples;
    bool warning;
  } cases[] = {
      {"a record that starts at ignition keeps its zero",
       "t (s);F (N)\n0.001;34.191\n0.002;54.328\n0.003;65.993\n0.004;72.51\n0.005;76.101\n0.006;78.074\n"
       "0.007;79.163\n0.008;60\n0.009;20\n0.010;0\n",
       0, 0, false},
      {"a second at rest 3 N above zero", idle_then_burn(at_three, 3), 3, 101, true},
      {"a second at rest, noisy, 0.5 N above zero", idle_then_burn(noisy, 0.5), 0.5, 101, false},
      {"a slow ignition rise from 4 N below zero", idle_then_burn(slow_rise, -4), -4, 104, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const measured_curve m = read(c.text);
    EXPECT_DOUBLE_EQ(m.thrust_zero, c.zero);
    EXPECT_EQ(m.zero_samples, c.samples);
    // The burn, once the zero is off, is the burn as fired.
    if (c.samples > 0) {
      for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_NEAR(m.thrust[m.thrust.size() - 12 + i], std::stod(burn[i]), 1e-12) << i;
      }
    }
    EXPECT_EQ(m.warnings.size(), c.warning ? 1u : 0u);
  }
  EXPECT_EQ(read(idle_then_burn(at_three, 3)).warnings.at(0),
            "ensaio.csv: o zero da célula de carga, 3.000E+00 N (a mediana das 101 amostras antes da ignição), "
            "passa de 2 % do pico de empuxo (1.000E+02 N) e foi subtraído de todas as amostras; confira a tara");
}

TEST(measured_curve, gauge_and_absolute_pressure) {
  const double ambient = 101325;
  const struct {
    const char* unit;
    bool absolute;
    double per_unit;
  } cases[] = {{"psi", false, 6894.757293168361}, {"bar abs", true, 1e5}, {"MPa  ABS", true, 1e6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    std::string text = "t (s);F (N);p (" + std::string(c.unit) + ")\n";
    for (int i = 0; i < 10; ++i) text += std::to_string(i) + ";" + burn[i] + ";" + burn[i] + "\n";
    const measured_curve m = read(text);
    EXPECT_EQ(m.pressure_absolute, c.absolute);
    const std::vector<double> p = tervol::chamber_pressure(m, ambient);
    ASSERT_EQ(p.size(), 10u);
    for (int i = 0; i < 10; ++i)
      EXPECT_DOUBLE_EQ(p[i], std::stod(burn[i]) * c.per_unit + (c.absolute ? 0 : ambient)) << i;
  }
  EXPECT_TRUE(tervol::chamber_pressure(read("t (s);F (N)\n" + samples()), ambient).empty());
}

TEST(measured_curve, decimal_marks_read_one_way) {
  // With a semicolon, a point after a comma is read when it cannot be a
  // thousands separator; with blanks the mark is the point.
  const measured_curve mixed = read("t (s);F (N)\n0,00;0\n0.01;50,5\n" + samples(";", 2));
  EXPECT_DOUBLE_EQ(mixed.time[1], 0.01);
  EXPECT_DOUBLE_EQ(mixed.thrust[1], 50.5);
  const measured_curve pointed = read("t (s) F (N)\n" + samples(" "));
  EXPECT_DOUBLE_EQ(pointed.time[11], 0.11);
  const measured_curve exponents = read("t (s);F (N)\n0;0\n1,5E-02;+2,5e+01\n" + samples(";", 2));
  EXPECT_DOUBLE_EQ(exponents.time[1], 0.015);
  EXPECT_DOUBLE_EQ(exponents.thrust[1], 25);
}

TEST(measured_curve, refusals_name_the_line) {
  const std::string head = "t (s);F (N)\n";
  const std::string ten_and_equal = head + samples(";", 0, 5) + "0.04;100\n" + samples(";", 5);
  const struct {
    const char* name;
    std::string text;
    std::string file;
    std::string report;
  } cases[] = {
      {"no header", "# só comentários\n\n", "ensaio.csv",
       "ensaio.csv, linha 2: o arquivo não tem cabeçalho nem amostras: depois dos comentários (#), uma linha nomeia as "
       "colunas, como \"tempo (s);empuxo (N)\", e cada linha seguinte é uma amostra"},
      {"a column without its unit", "# ensaio 3\ntempo;F (N)\n" + samples(), "ensaio.csv",
       "ensaio.csv, linha 2: a coluna \"tempo\" (tempo) não tem unidade; escreva-a entre parênteses ou colchetes, "
       "como \"tempo (s)\"; as unidades de tempo são s, ms"},
      {"a unit of another kind", "t (s);F (bar)\n" + samples(), "ensaio.csv",
       "ensaio.csv, linha 1: a coluna \"F (bar)\" (empuxo): \"bar\" é unidade de pressão, não de empuxo; as unidades "
       "de empuxo são N, kN, kgf, lbf"},
      {"an unknown unit", "t (s);F (N);p (psia)\n" + samples(), "ensaio.csv",
       "ensaio.csv, linha 1: a coluna \"p (psia)\" (pressão): unidade desconhecida \"psia\"; as unidades de pressão "
       "são Pa, kPa, MPa, bar, atm, psi (manométrica; seguida de abs, absoluta: \"p (bar abs)\")"},
      {"abs on thrust", "t (s);F (N abs)\n" + samples(), "ensaio.csv",
       "ensaio.csv, linha 1: a coluna \"F (N abs)\" (empuxo): \"abs\" só vale para a pressão"},
      {"a bracket not closed", "t (s;F (N)\n" + samples(), "ensaio.csv",
       "ensaio.csv, linha 1: a coluna \"t (s\" (tempo): a unidade vai entre parênteses ou colchetes no fim do nome, "
       "como \"tempo (s)\""},
      {"no time column", "x (s);F (N)\n" + samples(), "ensaio.csv",
       "ensaio.csv, linha 1: o cabeçalho \"x (s);F (N)\" não tem coluna de tempo: nomeie-a t, tempo ou time, com a "
       "unidade, como \"tempo (s)\""},
      {"no thrust column", "# a\ntempo (s);massa (kg)\n" + samples(), "ensaio.csv",
       "ensaio.csv, linha 2: o cabeçalho \"tempo (s);massa (kg)\" não tem coluna de empuxo: nomeie-a F, empuxo, forca, "
       "thrust ou force, com a unidade, como \"empuxo (N)\""},
      {"thrust named twice", "t (s);F (N);empuxo (kgf)\n" + samples(), "ensaio.csv",
       "ensaio.csv, linha 1: duas colunas de empuxo: a 2 e a 3; deixe o nome de uma só"},
      {"a time that does not increase", ten_and_equal, "ensaio.csv",
       "ensaio.csv, linha 7: o tempo \"0.04\" não é maior que o da amostra anterior (\"0.04\", linha 6): os tempos "
       "devem crescer"},
      {"a time that goes back, past a comment", head + samples(";", 0, 3) + "# pausa\n0.01;100\n" + samples(";", 3),
       "ensaio.csv",
       "ensaio.csv, linha 6: o tempo \"0.01\" não é maior que o da amostra anterior (\"0.02\", linha 4): os tempos "
       "devem crescer"},
      {"a field that is not a number", head + samples(";", 0, 2) + "0.02;abc\n" + samples(";", 3), "ensaio.csv",
       "ensaio.csv, linha 4: o empuxo \"abc\" não é um número"},
      {"not a number spelt out", head + "nan;0\n" + samples(";", 1), "ensaio.csv",
       "ensaio.csv, linha 2: o tempo \"nan\" não é um número"},
      {"a number out of range", head + samples(";", 0, 1) + "0.01;1e999\n" + samples(";", 2), "ensaio.csv",
       "ensaio.csv, linha 3: o empuxo \"1e999\" está fora do intervalo"},
      {"an empty field", head + samples(";", 0, 1) + "0.01;\n" + samples(";", 2), "ensaio.csv",
       "ensaio.csv, linha 3: falta o empuxo (o campo está vazio)"},
      {"a missing field", head + samples(";", 0, 1) + "0.01\n" + samples(";", 2), "ensaio.csv",
       "ensaio.csv, linha 3: falta o empuxo: a linha tem 1 campo, e o cabeçalho põe o empuxo no campo 2 (campos "
       "separados por ponto e vírgula)"},
      {"more fields than the header", head + "0.00;0;5\n" + samples(";", 1), "ensaio.csv",
       "ensaio.csv, linha 2: a linha tem 3 campos e o cabeçalho 2 (separados por ponto e vírgula)"},
      {"decimal commas between commas", "t (s),F (N)\n0,00,0\n" + samples(",", 1), "ensaio.csv",
       "ensaio.csv, linha 2: a linha tem 3 campos e o cabeçalho 2 (separados por vírgula); com a vírgula entre os "
       "campos, o decimal é o ponto"},
      {"a decimal comma between blanks", "t (s) F (N)\n0 0\n0,01 50\n" + samples(" ", 2), "ensaio.csv",
       "ensaio.csv, linha 3: o tempo \"0,01\" tem vírgula decimal, que só vale com os campos separados por ponto e "
       "vírgula ou tabulação; escreva \"0.01\""},
      {"both marks in one number", head + "0;0\n0.01;1.234,5\n" + samples(";", 2), "ensaio.csv",
       "ensaio.csv, linha 3: o empuxo \"1.234,5\" pode ser lido de duas maneiras: o ponto ou a vírgula separaria os "
       "milhares; escreva-o sem separador de milhares"},
      {"a thousands comma in a file of points", head + "0.00;0\n0.01;1,250\n" + samples(";", 2), "ensaio.csv",
       "ensaio.csv, linha 3: o empuxo \"1,250\" pode ser lido de duas maneiras: o arquivo usa ponto decimal desde a "
       "linha 2, e aqui a vírgula separaria os milhares"},
      {"fewer than ten samples", "# a\n" + head + samples(";", 0, 9), "ensaio.csv",
       "ensaio.csv, linha 11: o registro tem 9 amostras; são necessárias ao menos 10"},
      {"no burn", head + "0;5\n0.01;5\n0.02;5\n0.03;4\n0.04;5\n0.05;5\n0.06;5\n0.07;5\n0.08;5\n0.09;5\n", "ensaio.csv",
       "ensaio.csv, linha 2: o empuxo nunca passa do da primeira amostra: o registro não tem queima (uma célula de "
       "carga ligada ao contrário dá empuxo negativo)"},
      {"a motor file without its header", "; curva\n0.1 20\n0.2 30\n", "K1.eng",
       "K1.eng, linha 2: esperado o cabeçalho do motor (nome, diâmetro, comprimento, atrasos, massa de propelente, "
       "massa total e fabricante), encontrado \"0.1 20\""},
      {"a motor file row of three numbers", "K1 29 100 P 0.1 0.2 X\n0.1 20\n0.2 30 40\n", "K1.eng",
       "K1.eng, linha 3: esperados dois números, o tempo (s) e o empuxo (N), encontrado \"0.2 30 40\""},
      {"a second motor", "K1 29 100 P 0.1 0.2 X\n" + samples(" ") + "K2 29 100 P 0.1 0.2 X\n0.1 20\n", "K1.eng",
       "K1.eng, linha 14: aqui começa um segundo motor; deixe no arquivo só o motor do ensaio"},
      {"a motor file whose time goes back", "K1 29 100 P 0.1 0.2 X\n0.1 20\n0.05 30\n", "K1.eng",
       "K1.eng, linha 3: o tempo \"0.05\" não é maior que o da amostra anterior (\"0.1\", linha 2): os tempos devem "
       "crescer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refusal(c.text, c.file), c.report);
  }
}

}  // namespace
