/*
 * Turns a folder's files into one 64-bit FNV-1a digest, printed as 16 hex digits: it lists the
 * regular files, sorts their relative paths, then mixes in each name followed by its bytes. A
 * failed walk or an empty folder gives "none" instead.
 */
#include "platform/replay/ContentVersion.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace dl {
namespace {

constexpr uint64_t kFnvPrime = 0x100000001b3ull;

void Mix(uint64_t& h, const char* data, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(data[i]);
    h *= kFnvPrime;
  }
}

}  // namespace

std::string ContentVersion(const std::filesystem::path& contentDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(contentDir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), contentDir, ec));
  if (ec || files.empty()) return "none";
  // Directory order is the file system's: sort so every machine hashes alike.
  std::sort(files.begin(), files.end());
  uint64_t h = 0xcbf29ce484222325ull;
  std::vector<char> buf(65536);
  for (const fs::path& rel : files) {
    const std::string name = rel.generic_string();
    // The name's closing zero is hashed too, so file "a" holding "bc" feeds other bytes than "ab"
    // holding "c".
    Mix(h, name.c_str(), name.size() + 1);
    std::ifstream in(contentDir / rel, std::ios::binary);
    // The last, short read fails but still leaves bytes, which gcount reports.
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0)
      Mix(h, buf.data(), static_cast<size_t>(in.gcount()));
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

}  // namespace dl
