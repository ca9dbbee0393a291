#include "platform/engine/Content.h"

#include <cstdlib>

#include "platform/engine/Program.h"

#ifndef DL_CONTENT_DIR
#define DL_CONTENT_DIR "data"
#endif

namespace dl {

std::filesystem::path ContentDir() {
  if (const char* env = std::getenv(Program().Env("CONTENT_DIR").c_str()); env && *env) return env;
  return DL_CONTENT_DIR;
}

std::filesystem::path ContentPath(std::string_view relative) { return ContentDir() / relative; }

}  // namespace dl
