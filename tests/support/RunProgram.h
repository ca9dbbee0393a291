#pragma once
// Runs the built game the way QA and CI do (through the shell, stdout and stderr together) and a
// fresh scratch folder per test, for tests of the real program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

// Starts the program with `args` (and `env` as NAME=VALUE, an empty VALUE unsetting NAME), waits
// until it has printed `waitFor`, sends `sig`, and returns its exit code (-1 when the signal
// killed it) with everything it printed; *killedBy gets the signal that ended it, or 0.
inline ProgramRun RunUntilPrintedThenSignal(const std::vector<std::string>& args,
                                            const std::vector<std::string>& env, const std::string& waitFor,
                                            int sig, int* killedBy = nullptr) {
  int out[2];
  ProgramRun r;
  if (::pipe(out) != 0) return r;
  const std::string binary = std::string(DEADLINE_BINARY_DIR) + "/deadline";
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const std::string& e : env) {
      const size_t eq = e.find('=');
      if (eq + 1 == e.size())
        ::unsetenv(e.substr(0, eq).c_str());
      else
        ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  bool signalled = false;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) {
    r.output.append(buf, static_cast<size_t>(n));
    if (!signalled && r.output.find(waitFor) != std::string::npos) {
      ::kill(pid, sig);
      signalled = true;
    }
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (killedBy) *killedBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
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
