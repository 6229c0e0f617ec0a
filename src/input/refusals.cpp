#include "input/refusals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "grain/grain.h"
#include "grain/port_shape_check.h"
#include "input/named_motor.h"
#include "model/chamber.h"
#include "records/error.h"
#include "records/text.h"

namespace tervol {

namespace {

bool is_control(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 32 || b == 127;
}

// A length in millimetres, as a user of the named file writes it ("48 mm").
std::string millimetres(double metres) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g mm", metres * 1000);
  return text;
}

// Lengths that agree to rounding: a stack written to fill its chamber
// exactly fits, whatever the sum of its decimal lengths rounds to.
bool beyond(double length, double limit) { return length > limit + 1e-12 * limit; }

}  // namespace

bool is_motor_size(double metres) { return metres >= smallest_motor_size && metres <= largest_motor_size; }

std::string motor_size_range_text() {
  char largest[32];
  std::snprintf(largest, sizeof largest, "%g m", largest_motor_size);
  return "deve estar entre " + millimetres(smallest_motor_size) + " e " + largest +
         " (os arquivos de motor o escrevem em mm)";
}

void check_visible_text(const std::string& file, long line, std::string_view label, std::string_view text,
                        std::string_view use) {
  const auto control = std::find_if(text.begin(), text.end(), is_control);
  if (control == text.end()) return;
  std::string shown(text);  // the report itself stays one readable line
  std::replace_if(shown.begin(), shown.end(), is_control, '?');
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(*control)));
  throw input_error(file, line,
                    std::string(label) + " '" + shown + "' contém um caractere de controle (byte " + code +
                        " na posição " + std::to_string(control - text.begin() + 1) + "); " + std::string(use) +
                        " e só pode conter caracteres visíveis");
}

void check_title(const run_parameters& params) {
  const std::string title = trimmed(params.title);
  const std::string file = trimmed(params.parameter_file_name);
  // A control byte (a NUL above all, which would end every name right there)
  // has no place in a file name.
  // An empty title would name hidden files (./output/.txt, ./output/.eng).
  if (title.empty())
    throw input_error(file, params.line_of[parameter_field::title],
                      "o título está em branco; ele dá nome aos arquivos de ./output/ (sem ele seriam arquivos "
                      "ocultos como ./output/.txt)");
  check_visible_text(file, params.line_of[parameter_field::title], "o título", title,
                     "ele dá nome aos arquivos de ./output/");
  if (title.find_first_of("/\\") == std::string::npos) return;
  throw input_error(file, params.line_of[parameter_field::title],
                    "o título '" + title +
                        "' contém '/' ou '\\'; ele dá nome aos arquivos de ./output/ e não pode conter "
                        "separadores de diretório");
}

void check_activation_front(const run_parameters& params) {
  if (!burns_by_nodes(params)) return;
  const double L = params.grain_length;
  const double step_length = params.activation_rate * params.time_step;  // front travel per step, m
  const std::string file = trimmed(params.parameter_file_name);
  const long line = params.line_of[parameter_field::activation_rate];

  if (!(step_length > 0)) {
    throw input_error(file, line,
                      "taxa de ativação vezes passo de tempo deve ser positiva (activation_rate = " +
                          shown_real(params.activation_rate) + ", time_step = " + shown_real(params.time_step) + ")");
  }
  const double steps = L / step_length;
  // trunc(steps) + 1 must be a count of at least one node that fits 32 bits.
  constexpr double count_limit = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  if (!std::isfinite(steps) || !(steps < count_limit) || !(steps > -1)) {
    throw input_error(file, line,
                      "o comprimento do grão dividido por taxa de ativação vezes passo de tempo não dá um "
                      "número de nós válido (grain_length = " +
                          shown_real(L) + ", activation_rate = " + shown_real(params.activation_rate) +
                          ", time_step = " + shown_real(params.time_step) + ")");
  }
}

void check_animation_frames(const run_parameters& params) {
  if (!burns_by_nodes(params) || params.freq <= 0) return;
  constexpr std::int64_t line_bytes = 52;  // two free-form reals and CR LF
  const std::int64_t nodes =
      static_cast<std::int64_t>(std::trunc(params.grain_length / (params.activation_rate * params.time_step))) + 1;
  const std::int64_t frame_bytes = (nodes + 1) * line_bytes;
  const std::int64_t frames = params.max_steps / params.freq;
  if (frames <= most_frames && frames * frame_bytes <= most_frame_bytes) return;
  const std::int64_t allowed = std::max<std::int64_t>(1, std::min(most_frames, most_frame_bytes / frame_bytes));
  const std::int64_t least_freq = (params.max_steps + allowed - 1) / allowed;
  const std::string file = trimmed(params.parameter_file_name);
  const bool named = is_named_motor_file(file);
  const std::string freq = named ? named_key_of(parameter_field::freq) : "freq";
  const std::string max_steps = named ? named_key_of(parameter_field::max_steps) : "max_steps";
  char size[32];
  std::snprintf(size, sizeof size, "%.1f GB", static_cast<double>(frames) * static_cast<double>(frame_bytes) / 1e9);
  throw input_error(file, params.line_of[parameter_field::freq],
                    "com " + freq + " = " + std::to_string(params.freq) + " e " + max_steps + " = " +
                        std::to_string(params.max_steps) + ", a animação pode gravar " + std::to_string(frames) +
                        " quadros de " + std::to_string(nodes) + " nós em ./temp/ (até " + size +
                        "); o limite é " + std::to_string(most_frames) + " quadros e " +
                        std::to_string(most_frame_bytes / 1000000000) + " GB: use " + freq + " = " +
                        std::to_string(least_freq) + " ou mais (ou 0, sem animação)");
}

void check_segment(const std::string& file, const segment_description& s, std::size_t number) {
  if (!(s.outer_diameter > 0) || !(s.length > 0))
    throw input_error(file, s.line,
                      "[[segmento]]: o diâmetro externo e o comprimento devem ser positivos (" +
                          shown_real(s.outer_diameter) + " e " + shown_real(s.length) + " m)");
  for (const auto& [value, what] : {std::pair{s.outer_diameter, "o diâmetro externo"}, std::pair{s.length, "o comprimento"}})
    if (!is_motor_size(value))
      throw input_error(file, s.line,
                        "[[segmento]] " + std::to_string(number) + ": " + what + " do segmento " +
                            motor_size_range_text() + "; encontrado " + millimetres(value));
  if (s.core_diameter < 0 || !(s.core_diameter < s.outer_diameter))
    throw input_error(file, s.line,
                      "[[segmento]] " + std::to_string(number) + " diametro_alma: a alma do segmento " +
                          std::to_string(number) + " deve ser zero ou menor que o diâmetro externo (" +
                          shown_real(s.core_diameter) + " m)");
  if (s.spacing < 0)
    throw input_error(file, s.line,
                      "[[segmento]] espacamento: o valor deve ser zero ou positivo (" + shown_real(s.spacing) + ")");
  if (!is_shaped(s)) return;
  if (const std::optional<port_shape_fault> fault = check_port_shape(port_of(s)))
    throw input_error(file, s.line,
                      "[[segmento]] " + std::to_string(number) + " " + std::string(fault->key) + ": " + fault->reason);
}

void check_segment_stack(const motor_description& motor) {
  if (motor.segments.empty()) return;
  const std::string& file = motor.file_name;
  const double D = chamber_inner_diameter(motor);
  const double L = chamber_length(motor);
  auto segment_named = [](std::size_t k) { return "[[segmento]] " + std::to_string(k + 1) + ": o segmento " + std::to_string(k + 1); };
  double end = 0;  // from the head of the chamber to the end of the latest gap, m
  bool something_burns = false;
  for (std::size_t k = 0; k < motor.segments.size(); ++k) {
    const segment_description& s = motor.segments[k];
    check_segment(file, s, k + 1);
    if (beyond(s.outer_diameter, D))
      throw input_error(file, s.line,
                        segment_named(k) + " tem diâmetro externo de " + millimetres(s.outer_diameter) +
                            ", maior que o diâmetro interno da câmara (" + millimetres(D) + ")");
    if (beyond(s.length, L))
      throw input_error(file, s.line,
                        segment_named(k) + " tem " + millimetres(s.length) +
                            " de comprimento, mais que o comprimento da câmara (" + millimetres(L) + ")");
    end = end + s.length + s.spacing;
    if (beyond(end, L))
      throw input_error(file, s.line,
                        segment_named(k) + " e o seu espaçamento terminam a " + millimetres(end) +
                            " da cabeça da câmara, além do comprimento da câmara (" + millimetres(L) +
                            "): a pilha não cabe na câmara");
    const unsigned faces =
        s.core_diameter > 0 || is_shaped(s) ? s.faces : s.faces & ~static_cast<unsigned>(face_port);
    if (faces != 0) something_burns = true;
  }
  if (!something_burns)
    throw input_error(file, motor.segments.front().line,
                      "[[segmento]]: nada na pilha queima: os segmentos são maciços (sem alma) e só a alma queimaria");
}

}  // namespace tervol
