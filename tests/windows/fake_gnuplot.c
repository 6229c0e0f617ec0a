/* A stand-in for gnuplot on Windows: records how it was called and does
   nothing else. Each call appends to "plotter_calls.txt" in the working
   directory its argument count and then each argument (argv[0] included),
   one per line, ending in LF. Exits with status 0. */
#include <stdio.h>

int main(int argc, char** argv) {
  FILE* log = fopen("plotter_calls.txt", "ab");
  if (log == NULL) return 2;
  fprintf(log, "%d\n", argc);
  for (int i = 0; i < argc; ++i) fprintf(log, "%s\n", argv[i]);
  fclose(log);
  return 0;
}
