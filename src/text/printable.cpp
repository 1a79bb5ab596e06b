#include "text/printable.h"

namespace text {

std::string printableAscii(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out)
    if (c < 32 || c > 126) c = '?';
  return out;
}

}  // namespace text
