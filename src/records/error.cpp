#include "records/error.h"

#include <cerrno>

#include "records/format.h"
#include "records/text.h"

namespace tervol {

namespace {

// A file name as the reports show it: on one line, and cut when it is longer
// than any name the run itself makes (a title of 128 bytes in ./output/ with
// its suffix), as a name read from a file can be.
constexpr std::size_t shown_name_max = 256;

std::string shown_file(std::string_view file) { return report_text(file, shown_name_max); }

}  // namespace

run_error input_error(std::string_view raw_file, long line, std::string_view what) {
  const std::string file = shown_file(raw_file);
  std::string m;
  m.reserve(file.size() + what.size() + 32);
  m.append(file);
  m.append(", linha ");
  m.append(std::to_string(line));
  m.append(": ");
  m.append(what);
  return run_error(m);
}

run_error file_error(std::string_view raw_file, std::string_view what) {
  const std::string file = shown_file(raw_file);
  std::string m;
  m.reserve(file.size() + what.size() + 2);
  m.append(file);
  m.append(": ");
  m.append(what);
  return run_error(m);
}

std::string shown_real(double v) {
  // Ten is the width of E10.3, which a negative value fills exactly, as in -3.000E-02.
  std::string text = make_text("", 10);
  write_to_text(text, "(1P,E10.3)", {v});
  return trimmed(text);
}

std::string system_reason_text(int error_number) {
  switch (error_number) {
    case ENOENT: return "arquivo ou diretório inexistente";
    case EACCES: return "permissão negada";
    case EPERM: return "operação não permitida";
    case EISDIR: return "é um diretório";
    case ENOTDIR: return "não é um diretório";
    case ENOSPC: return "não há espaço no dispositivo";
    case EROFS: return "sistema de arquivos somente para leitura";
    case EMFILE:
    case ENFILE: return "arquivos abertos demais";
    case EIO: return "erro de entrada/saída";
    case ENAMETOOLONG: return "nome de arquivo longo demais";
    case EFBIG: return "arquivo grande demais";
#ifdef EDQUOT
    case EDQUOT: return "cota de disco excedida";
#endif
    case EEXIST: return "o arquivo já existe";
    case EINVAL: return "argumento inválido";
    case ENOMEM: return "memória insuficiente";
    // Unlisted codes keep their number: 5000 gives "erro 5000 do sistema".
    default: return "erro " + std::to_string(error_number) + " do sistema";
  }
}

}  // namespace tervol
