/*
 * Writes the run's parameters to a sink as a fixed sequence of records, each value followed by its
 * label. Three small lambdas pair a value or text with one of the compiled formats, and the order
 * of the calls is the order of the records. No record depends on a parameter's value, so the count
 * stays the same for every grain type. The formats are static, compiled on the first call and
 * reused after it.
 */
#include "reports/parameter_echo.h"

#include <string>

#include "records/text.h"

namespace tervol {

void write_parameter_echo(record_sink& sink, const run_parameters& p) {
  static const compiled_format text_line = compile_format("(A)");
  // 1P puts one digit before the point, and three decimals leave four significant digits:
  // 0.0123456 is echoed as 1.235E-02, so the echo shows a rounded value, not the exact one used in
  // the run.
  static const compiled_format real_line = compile_format("(1P,E10.3,A)");
  // Ten columns, as wide as the real field, so that the labels of both kinds start in column 11.
  static const compiled_format integer_line = compile_format("(I10,A)");
  static const compiled_format description_line = compile_format("(20x,A)");

  auto real = [&](double v, const char* label) { write_formatted(sink, real_line, {v, label}); };
  auto integer = [&](std::int32_t v, const char* label) { write_formatted(sink, integer_line, {v, label}); };
  auto description = [&](const char* text) { write_formatted(sink, description_line, {text}); };

  write_formatted(sink, text_line, {"'" + trimmed(p.title) + "' :: Titulo (Até 128 caracteres)"});
  real(p.throat_diameter, " :: Diâmetro da garganta (m)");
  real(p.grain_outer_diameter, " :: Diâmetro externo do grão (m)");
  real(p.grain_core_diameter, " :: Diâmetro da alma do grão (m)");
  real(p.grain_length, " :: Comprimento do grão (m)");
  integer(p.grain_type, " :: grao  1 = cilíndrico (queima cigarro), ");
  // These eight records carry text only and continue the grain type's label. Their 20 blanks put
  // each number in column 21, right under the "1" of the record above. They also shift what
  // follows: freq is the fifteenth record, not the seventh.
  description("2 = tubular (queima interna), ");
  description("3 = tubular (queima em toda superfície), ");
  description("4 = taxa de ativação constante (de fora pra dentro), ");
  description("5 = Cilindrico com superfície externa (externa+coroas) desinibidas, ");
  description("6 = Tubular com coroas desinibidas), ");
  description("7 = Tubular com uma coroa desinibida, ");
  description("8 = Queima de tronco de cone (coroas inibidas), ");
  description("9 = Queima de tronco de cone (coroas desinibidas) ");
  // Written whatever the grain type is, as are the activation rate and the cone diameters below,
  // even though their labels tie them to certain types.
  integer(p.freq, " :: P/ grao tipo 4: Frequencia para criacao da animacao gif (freq = 0 para desabilitar)");
  real(p.activation_rate, " :: P/ grao tipo 4: Taxa de ativação do grão-propelente (m/s)");
  // Diameter 1 (read tenth) comes before diameter 2 (read ninth); the plug
  // length is not echoed.
  real(p.cone_diameter_1, " :: P/ grao tipo 8 ou 9: Diâmetro 1 do tronco de cone ");
  real(p.cone_diameter_2, " :: P/ grao tipo 8 ou 9: Diâmetro 2 do tronco de cone ");
  real(p.propellant_density, " :: Massa específica do propelente antes da queima(kg/m3)");
  real(p.a, " :: a = m/s/Pa, Parâmetros da taxa de queima do propelente r=a*p^n");
  real(p.n, " :: n = adim, Parâmetros da taxa de queima do propelente r=a*p^n");
  real(p.atmospheric_pressure, " :: Pressão atmosférica (Pa)");
  real(p.time_step, " :: Passo de tempo (s)");
  integer(p.max_steps, " :: Numero máximo de passos no tempo");
  integer(p.max_iterations, " :: Numero máximo de iterações para o ponto do calculado");
  real(p.tolerance, " :: Tolerância para cada ponto calculado");
  real(p.relax, " :: relax  = Fator de relaxamento do metodo da bisseção");
  real(p.ho, " :: ho  = Passo inicial do chute ");
  real(p.Cd, " :: Cd = Coeficiente de Descarga");
  real(p.Et, " :: Et = Eficiência da temperatura adiabática de chama");
  integer(p.tab_pq, " :: tab_pq = 0: Não usa tabela dos paràmetros da taxa de queima, 1: usa");
  integer(p.prop, " :: prop: 0=KNSu 65/35, 1=Polvora Bandeirante (150/50/20), 2=KNSu 60/40, 3=KNSu 70/30");
}

}  // namespace tervol
