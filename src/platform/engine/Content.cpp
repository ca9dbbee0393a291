#include "platform/engine/Content.h"

#include <cstdlib>

#ifndef DEADLINE_CONTENT_DIR
#define DEADLINE_CONTENT_DIR "data"
#endif

namespace dl {

std::filesystem::path ContentDir() {
  if (const char* env = std::getenv("DEADLINE_CONTENT_DIR"); env && *env) return env;
  return DEADLINE_CONTENT_DIR;
}

std::filesystem::path ContentPath(std::string_view relative) { return ContentDir() / relative; }

}  // namespace dl
