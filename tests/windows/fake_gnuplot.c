/* A stand-in for gnuplot on Windows: records how it was called and, as a
   plotter does, leaves a small complete picture. Each call appends to
   "plotter_calls.txt" in the working directory its argument count and then
   each argument (argv[0] included), one per line, ending in LF; then it reads
   the script named by its argument and writes, at the name of its first
   "set out '...'" line (doubled apostrophes read as one), a PNG signature and
   IEND chunk, or a GIF signature and trailer. Exits with status 0. */
#include <stdio.h>
#include <string.h>

static void draw(const char* script) {
  FILE* in = fopen(script, "rb");
  if (in == NULL) return;
  char line[4096];
  while (fgets(line, sizeof line, in) != NULL) {
    const char* at = strstr(line, "set out");
    if (at == NULL) continue;
    const char* open = strchr(at, '\'');
    if (open == NULL) break;
    char name[4096];
    size_t n = 0;
    for (const char* p = open + 1; *p != '\0' && n + 1 < sizeof name; ++p) {
      if (*p == '\'') {
        if (p[1] != '\'') break;
        ++p;
      }
      name[n++] = *p;
    }
    name[n] = '\0';
    FILE* out = fopen(name, "wb");
    if (out == NULL) break;
    if (n > 4 && strcmp(name + n - 4, ".gif") == 0) {
      fwrite("GIF89a;", 1, 7, out);
    } else {
      static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 0,
                                          'I',  'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
      fwrite(png, 1, sizeof png, out);
    }
    fclose(out);
    break;
  }
  fclose(in);
}

int main(int argc, char** argv) {
  FILE* log = fopen("plotter_calls.txt", "ab");
  if (log == NULL) return 2;
  fprintf(log, "%d\n", argc);
  for (int i = 0; i < argc; ++i) fprintf(log, "%s\n", argv[i]);
  fclose(log);
  if (argc > 1) draw(argv[1]);
  return 0;
}
