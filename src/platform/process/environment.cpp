#include <cstdlib>

#include "platform/platform.h"

namespace platform {

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace platform
