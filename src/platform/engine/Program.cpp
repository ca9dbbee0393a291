#include "platform/engine/Program.h"

#include <utility>

// The project's own identity, from the build's settings.
#ifndef DL_PROGRAM_NAME
#error "the build passes DL_PROGRAM_NAME, DL_PROGRAM_TITLE and DL_PROGRAM_ENV"
#endif

namespace dl {
namespace {
ProgramIdentity& Current() {
  static ProgramIdentity identity{DL_PROGRAM_NAME, DL_PROGRAM_TITLE, DL_PROGRAM_NAME, DL_PROGRAM_ENV};
  return identity;
}
}  // namespace

const ProgramIdentity& Program() {
  return Current();
}

void SetProgram(ProgramIdentity identity) {
  Current() = std::move(identity);
}

}  // namespace dl
