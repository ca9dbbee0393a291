/*
 * Keeps one folder for the life of the process, made on first use and removed at normal exit,
 * which targets empty, fill and inspect.
 */
#include "FuzzScratch.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fuzz {
namespace fs = std::filesystem;

namespace {
struct ScratchRoot {
  fs::path dir;
  ScratchRoot() {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // The process id keeps fuzzers running side by side from emptying each other's folder.
    dir = base / ("deadline-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~ScratchRoot() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

const fs::path& Root() {
  static const ScratchRoot root;
  return root.dir;
}
}  // namespace

fs::path FreshScratch() {
  const fs::path dir = Root();
  // Only the contents go: Root() creates the folder just once.
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  return dir;
}

void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) std::abort();
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int CountFiles(const fs::path& dir, const std::string& prefix) {
  int n = 0;
  // Searching back from position 0 matches only at the start, so each name adds 1 or 0; subfolders
  // count too.
  for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind(prefix, 0) == 0;
  return n;
}

}  // namespace fuzz
