#pragma once
// The scene tests' own content: a copy of data/ whose level and enemy files are the test levels
// of tests/scenes/content (small, flat, each with its own fixed enemies), so that retuning a
// shipped level or enemy never moves a test. test_scenes points the content folder
// ($DEADLINE_CONTENT_DIR) at it before any test runs, for itself and the programs it starts.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace dltest {

inline std::filesystem::path FixtureContentDir() {
  namespace fs = std::filesystem;
  // Never destroyed: the removal at exit still needs it after the statics are gone.
  static const fs::path* const dir = [] {
    auto* d =
        new fs::path(fs::temp_directory_path() / ("deadline-fixture-content-" + std::to_string(::getpid())));
    fs::remove_all(*d);
    fs::copy(fs::path(DEADLINE_SOURCE_DIR) / "data", *d, fs::copy_options::recursive);
    for (const auto& f : fs::directory_iterator(fs::path(DEADLINE_SOURCE_DIR) / "tests/scenes/content"))
      fs::copy_file(f.path(), *d / f.path().filename(), fs::copy_options::overwrite_existing);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(FixtureContentDir(), ec);
    });
    return d;
  }();
  return *dir;
}

// The shipped content, for the tests that are about it.
inline std::filesystem::path ShippedContentDir() {
  return std::filesystem::path(DEADLINE_SOURCE_DIR) / "data";
}

}  // namespace dltest
