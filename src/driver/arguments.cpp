#include "driver/arguments.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "driver/calibration_run.h"
#include "driver/sweep.h"
#include "input/named_motor.h"
#include "input/parameters.h"
#include "records/error.h"
#include "records/text.h"

namespace tervol {

namespace {

constexpr const char* usage =
    "uso: tervol [--help | --version | --converter]\n"
    "       tervol --varrer CHAVE=INICIO:FIM:PONTOS [--tarefas N] [--alvo FIGURA=VALOR]\n"
    "       tervol --calibrar ENSAIO [--ajustar-n]\n"
    "\n"
    "Simula a balística interna de um motor-foguete a propelente sólido. Fora as\n"
    "opções abaixo, o programa não recebe argumentos: tudo vem dos arquivos do\n"
    "diretório de trabalho.\n"
    "\n"
    "Lê:\n"
    "  tervol.in        o nome do arquivo de parâmetros (entre apóstrofos se tiver\n"
    "                   barra, espaço ou vírgula)\n"
    "  o arquivo de parâmetros\n"
    "                   os 25 valores da simulação, um por linha, ou, se o nome\n"
    "                   termina em .toml, o motor descrito por nomes e unidades\n"
    "  tabela_pq.txt    a tabela da taxa de queima, só quando tab_pq = 1\n"
    "\n"
    "Grava em ./output/ (o diretório deve existir), com T o título da simulação:\n"
    "  T.txt            a tabela da história no tempo\n"
    "  T.csv            a mesma história em unidades SI, para planilhas (RFC 4180:\n"
    "                   vírgula entre campos, ponto decimal, cabeçalho com as unidades)\n"
    "  T_resultados.txt os parâmetros, a classe do motor e os resultados\n"
    "  T.eng            a curva de empuxo para simuladores de voo\n"
    "  T.rse            a curva com a massa e o centro de gravidade (RockSim),\n"
    "                   para um motor com [camara] ou uma pilha de segmentos\n"
    "  T_*.gnu e seus gráficos PNG, desenhados pelo gnuplot\n"
    "  Tplot_gif.gnu e Tprogresso.gif, a animação da frente de queima (grão tipo 4)\n"
    "O grão tipo 4 grava os quadros da animação em ./temp/ (o diretório deve\n"
    "existir) e os apaga ao fim.\n"
    "\n"
    "Opções:\n"
    "  --help           mostra este texto\n"
    "  --version        mostra a versão do programa\n"
    "  --converter      mostra na saída padrão o arquivo com nomes (.toml) do motor\n"
    "                   de 25 valores que tervol.in nomeia; não grava arquivo algum\n"
    "  --varrer CHAVE=INICIO:FIM:PONTOS\n"
    "                   roda o motor de tervol.in em PONTOS valores igualmente\n"
    "                   espaçados de uma chave numérica do arquivo com nomes (o de 25\n"
    "                   valores também serve, pelos mesmos nomes), por exemplo\n"
    "                   bocal.diametro_garganta=6mm:12mm:13 ou\n"
    "                   segmento.2.diametro_alma=18mm:24mm:7 (segmentos a partir de 1);\n"
    "                   grava só T_varredura.txt (uma linha por valor: impulso, classe,\n"
    "                   pressões máxima e média, empuxo máximo, tempo de queima, Kn\n"
    "                   inicial e máximo, fluxo de massa máximo na alma e avisos) e\n"
    "                   T_varredura.png, e mostra a tabela na tela\n"
    "  --tarefas N      roda N motores da varredura ao mesmo tempo (padrão: um por\n"
    "                   núcleo do processador)\n"
    "  --alvo FIGURA=VALOR\n"
    "                   com --varrer, acha o valor da chave, dentro da faixa, em que\n"
    "                   FIGURA (pressao_maxima, kn_inicial, impulso_total ou\n"
    "                   empuxo_medio) atinge VALOR, por exemplo pressao_maxima=6.9MPa,\n"
    "                   e mostra esse valor e as figuras desse motor; não muda arquivo\n"
    "                   algum do usuário\n"
    "  --calibrar ENSAIO\n"
    "                   calibra o motor de tervol.in (um arquivo com nomes, o motor\n"
    "                   como foi ensaiado) pelo ensaio estático ENSAIO, a curva medida\n"
    "                   (tempo, empuxo e, se houver, pressão da câmara, com as unidades\n"
    "                   no cabeçalho) ou um arquivo .eng; acha eficiencia_temperatura,\n"
    "                   eficiencia e um fator em a, e grava T_calibracao.txt (o\n"
    "                   relatório, também na tela), T_calibrado.toml (o motor\n"
    "                   calibrado, que leva os fatores ao próximo motor) e\n"
    "                   T_calibracao.png (desenhado de T_calibracao.gnu); não muda\n"
    "                   arquivo algum do usuário (seção 15 do guia)\n"
    "  --ajustar-n      com --calibrar, ajusta a e n da taxa de queima em vez do\n"
    "                   fator em a (pede a pressão da câmara no ensaio)\n"
    "\n"
    "Situação de saída:\n"
    "  0                todos os arquivos e gráficos gravados (também sem o gnuplot)\n"
    "  1                erro: a mensagem diz qual, e os arquivos anteriores ficam\n"
    "  2                argumento não reconhecido\n"
    "  3                os arquivos gravados, mas algum gráfico não foi gerado\n"
    "  128 + o sinal    execução interrompida (130 com Ctrl-C, 143 com SIGTERM)\n";

// --converter: the named file of the 25-value motor that "tervol.in" names,
// on stdout; nothing is written to any file.
int print_named_motor() {
  try {
    run_parameters params = read_parameters("tervol.in");
    const std::string file = trimmed(params.parameter_file_name);
    if (is_named_motor_file(file))
      throw file_error(file, "já é um arquivo com nomes; --converter lê um arquivo de 25 valores");
    const std::string text = named_motor_text(params);
    std::fputs(text.c_str(), stdout);
  } catch (const run_error& e) {
    std::fprintf(stderr, "tervol: %s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fputs("tervol: memória insuficiente\n", stderr);
    return 1;
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// Arguments the program does not take: what is wrong with them on stderr,
// then the usage; the exit status 2.
int refuse_arguments(const std::string& message) {
  std::fprintf(stderr, "tervol: %s\n", message.c_str());
  std::fputs(usage, stderr);
  return 2;
}

// "--calibrar ENSAIO" and "--ajustar-n", in either order, each once.
calibration_command read_calibration_command(int argc, const char* const* argv) {
  calibration_command c;
  bool given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    const std::string shown = control_bytes_escaped(option);
    if (option == "--ajustar-n") {
      if (c.fit_n) throw run_error("--ajustar-n: dada duas vezes");
      c.fit_n = true;
    } else if (option == "--calibrar") {
      if (given) throw run_error("--calibrar: a calibração é por um só ensaio");
      if (i + 1 >= argc) throw run_error("--calibrar: falta o arquivo do ensaio");
      c.firing_file = argv[++i];
      if (c.firing_file.empty()) throw run_error("--calibrar: nome de arquivo em branco");
      given = true;
    } else {
      throw run_error("'" + shown + "': opção desconhecida junto de --calibrar (as opções são --calibrar e --ajustar-n)");
    }
  }
  if (!given) throw run_error("--ajustar-n: só vale com --calibrar ENSAIO");
  return c;
}

}  // namespace

std::optional<int> handle_arguments(int argc, const char* const* argv) {
  if (argc <= 1) return std::nullopt;
  const std::string_view first = argv[1];
  if (argc == 2 && first == "--help") {
    std::fputs(usage, stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  if (argc == 2 && first == "--version") {
    std::fputs("tervol " TERVOL_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  if (argc == 2 && first == "--converter") return print_named_motor();
  if (first == "--varrer" || first == "--tarefas" || first == "--alvo") {
    sweep_request request;
    try {
      request = read_sweep_request(argc, argv, 1);
    } catch (const run_error& e) {
      return refuse_arguments(e.what());
    }
    return run_sweep(request);
  }
  if (first == "--calibrar" || first == "--ajustar-n") {
    calibration_command command;
    try {
      command = read_calibration_command(argc, argv);
    } catch (const run_error& e) {
      return refuse_arguments(e.what());
    }
    return run_calibration(command);
  }
  const std::string_view unknown = first == "--help" || first == "--version" || first == "--converter" ? argv[2] : first;
  // Control bytes are shown escaped, so that an argument cannot send escape
  // sequences to the terminal.
  const std::string shown = control_bytes_escaped(unknown);
  return refuse_arguments("argumento não reconhecido: '" + shown +
                          "' (o programa lê tervol.in e não recebe argumentos)");
}

}  // namespace tervol
