/*
 * Starts a program without waiting for it, and later polls for its end with the process id that
 * the start gave.
 */
#include "platform/device/ProcessLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace dl {

bool SpawnProcess(const std::vector<std::string>& argv, pid_t* pid, std::string* error) {
  if (argv.empty() || argv[0].empty()) {
    if (error) *error = "no program";
    return false;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // posix_spawnp finds the end of the arguments by this null; the other pointers borrow the
  // strings of argv.
  args.push_back(nullptr);

  // The helper must not read the game's terminal or keep it busy.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

  pid_t child = 0;
  const int rc = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn call returns its error number directly, so errno is not read here.
  if (rc != 0) {
    if (error) *error = std::string("could not start ") + argv[0] + ": " + std::strerror(rc);
    return false;
  }
  if (pid) *pid = child;
  return true;
}

bool ReapIfDone(pid_t pid, int* exitCode) {
  int status = 0;
  const pid_t r = waitpid(pid, &status, WNOHANG);
  if (exitCode) *exitCode = 0;
  if (r == pid && exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // waitpid gives 0 while the child still runs; that yields false, and the caller asks again
  // later.
  return r == pid || (r < 0 && errno == ECHILD);
}

}  // namespace dl
