#pragma once
// Starts a helper program (the desktop's URL opener) from an argument vector: no shell ever
// reads the arguments, so nothing in them is expanded, split or run.
#include <sys/types.h>

#include <string>
#include <vector>

namespace dl {

// argv[0] is the program, looked up on PATH when it has no '/'. The child inherits the
// environment. On success returns true and the child's id in *pid (the caller reaps it);
// otherwise false with the reason in *error.
bool SpawnProcess(const std::vector<std::string>& argv, pid_t* pid, std::string* error);

// Collects a finished child without blocking. True once it has ended (or is not ours); then
// *exitCode gets its exit status (128 + N when signal N ended it, 0 when it is not ours).
bool ReapIfDone(pid_t pid, int* exitCode = nullptr);

}  // namespace dl
