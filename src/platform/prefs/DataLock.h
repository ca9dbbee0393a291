#pragma once
// One running copy of the game per data folder. Two copies on one folder would each save their
// own progress over the other's at quit, so the app takes an exclusive lock on a lock file in
// the folder for its whole life; a second copy finds it held and stops before it reads anything.
#include <filesystem>
#include <string>

namespace dl {

class DataLock {
 public:
  enum class Result { kLocked, kHeldElsewhere, kError };

  DataLock() = default;
  ~DataLock();
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

  // The lock file in the folder: "<program name>.lock".
  static std::string FileName();

  // Creates the folder when needed. kHeldElsewhere: another process holds the folder's lock.
  // kError (with *error set): the lock file cannot be made; the caller may go on without it.
  Result Acquire(const std::filesystem::path& folder, std::string* error = nullptr);
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace dl
