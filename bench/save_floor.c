/* The least a program can do to save a data file: read it, write its bytes
 * to a temporary file beside it, flush that to disk and rename it over the
 * file. whole_process.py measures `kalendrix --add` against it.
 *
 * usage: save_floor PATH; status 3 on any failure. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#define MAX_FILE (5 + 1000 * 56 + 1)

static char bytes[MAX_FILE];

int main(int argc, char** argv) {
  if (argc != 2) return 3;
  char temporary[4096];
  if (snprintf(temporary, sizeof temporary, "%s.floor-tmp", argv[1]) >= (int)sizeof temporary)
    return 3;
  int in = open(argv[1], O_RDONLY);
  if (in < 0) return 3;
  ssize_t size = read(in, bytes, sizeof bytes);
  close(in);
  if (size < 0) return 3;
  int out = open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out < 0) return 3;
  if (write(out, bytes, (size_t)size) != size || fsync(out) != 0 || close(out) != 0) return 3;
  return rename(temporary, argv[1]) == 0 ? 0 : 3;
}
