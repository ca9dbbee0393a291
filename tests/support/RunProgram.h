#pragma once
// Runs the built game the way QA and CI do (through the shell, stdout and stderr together) and a
// fresh scratch folder per test, for tests of the real program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace dltest {

struct ProgramRun {
  int exitCode = -1;   // -1 when the program did not exit normally (a crash, a signal)
  std::string output;  // stdout and stderr together
};

// `env` goes in front of the program, e.g. "env -u DISPLAY TMPDIR=/x".
inline ProgramRun RunDeadline(const std::string& args, const std::string& env = "") {
  const std::string cmd =
      env + (env.empty() ? "" : " ") + std::string(DEADLINE_BINARY_DIR) + "/deadline " + args + " 2>&1";
  ProgramRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 8192> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// <tmp>/<prefix>-<pid>-<test name>, emptied; the caller removes it when done.
inline std::filesystem::path FreshTestDir(const std::string& prefix) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace dltest
