/*
 * Takes an advisory flock on a file in the folder and holds it by keeping the descriptor open. The
 * kernel drops the lock when the process ends, even by a crash, so a leftover lock file blocks
 * nobody.
 */
#include "platform/prefs/DataLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/engine/Program.h"

namespace dl {

std::string DataLock::FileName() {
  return Program().name + ".lock";
}

DataLock::~DataLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

DataLock::Result DataLock::Acquire(const std::filesystem::path& folder, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path path = folder / FileName();
  // CLOEXEC: a browser the game starts must not inherit, and so keep, the lock.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    if (error) *error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return Result::kError;
  }
  int r;
  // LOCK_NB returns at once with EWOULDBLOCK when the lock is held, instead of waiting.
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Result::kHeldElsewhere;
    if (error) *error = "cannot lock " + path.string() + ": " + std::strerror(err);
    return Result::kError;
  }
  // An earlier lock is released only after the new one is won, so a failed call leaves it held.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return Result::kLocked;
}

}  // namespace dl
