#include "driver/directories.h"

#include <cerrno>

#include <filesystem>
#include <string>
#include <system_error>

#include "grain/grain.h"
#include "platform/os.h"
#include "records/error.h"
#include "records/sinks.h"

namespace tervol {

namespace {

// `name` is the directory as reports show it, "./output/"; it is looked up
// without its final slash, so that a file of that name is told apart.
void require_directory(const std::string& name, const std::string& use) {
  // The last character is dropped without a look, so `name` must end in its slash: "./temp/"
  // becomes "./temp".
  const std::filesystem::path dir = name.substr(0, name.size() - 1);
  // With an error code these queries return false instead of throwing, so a path that cannot be
  // examined is reported as missing.
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return;
  const bool exists = std::filesystem::exists(dir, ec);
  throw file_error(name, std::string(exists ? "não é um diretório" : "o diretório não existe") + "; " + use);
}

}  // namespace

void check_directories(const run_parameters& params) {
  require_directory("./output/", "a execução grava nele todos os seus arquivos (crie-o antes de executar)");
  if (burns_by_nodes(params) && params.freq > 0)
    require_directory("./temp/",
                      "o grão tipo 4 grava nele os quadros da animação (crie-o, ou desligue a animação com freq = 0)");
}

output_directory_lock::output_directory_lock() {
  int err = 0;
  switch (lock_for_this_process("./output/.tervol.lock", err)) {
    case lock_status::taken:
      return;
    case lock_status::held_by_another_process:
      throw file_error("./output/",
                       "outra execução do tervol está gravando neste diretório; espere que ela termine ou "
                       "execute em outro diretório");
    case lock_status::failed:
      break;
  }
  // A link planted at the lock's name is not followed.
  if (err == ELOOP)
    throw file_error("./output/.tervol.lock",
                     "não foi possível criar o arquivo de trava (há um link simbólico com esse nome; apague-o)");
  throw file_error("./output/.tervol.lock",
                   "não foi possível criar o arquivo de trava (" + system_reason_text(err) + ")");
}

// Runs only for a lock that was taken: when the constructor throws, the destructor is not called.
output_directory_lock::~output_directory_lock() { give_up_lock(); }

output_file_set::output_file_set() { open_file_set("./output/", plotter_staging_supported()); }

output_file_set::~output_file_set() { abandon_file_set(); }

void output_file_set::commit() { commit_file_set(); }

void finish_interrupted_switch() {
  std::error_code ec;
  if (!std::filesystem::is_directory("./output", ec)) return;
  if (std::filesystem::symlink_status("./output/.tervol-troca", ec).type() == std::filesystem::file_type::not_found)
    return;
  int err = 0;
  if (lock_for_this_process("./output/.tervol.lock", err) != lock_status::taken) return;
  switch_completion done;
  try {
    done = complete_interrupted_switch("./output/");
  } catch (...) {
    give_up_lock();
    throw;
  }
  give_up_lock();
  if (!done.found) return;
  std::string line = "a troca dos arquivos de ./output/ que uma execução interrompida deixou pela metade foi "
                     "completada: " +
                     std::to_string(done.renamed) + (done.renamed == 1 ? " arquivo posto" : " arquivos postos") +
                     " no lugar";
  if (!done.failed.empty()) line += "; não foi possível pôr no lugar " + done.failed.front();
  warn(line);
}

}  // namespace tervol
