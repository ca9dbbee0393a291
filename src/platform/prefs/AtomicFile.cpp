/*
 * Replaces, reads and sets aside files through POSIX calls, turning errno into messages for the
 * caller. Write builds the new contents under a temp name that carries its process id, and
 * RemoveStaleTemps parses that same name later, so the two must keep one format. MoveAside and
 * WriteAside share a timestamped name and try numbered variants until one is free. Errors are
 * copied out of errno before any cleanup call can overwrite it.
 */
#include "platform/prefs/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace dl {
namespace {

std::string Errno(const std::string& what, const std::filesystem::path& p, int err) {
  return what + " " + p.string() + ": " + std::strerror(err);
}

FileResult Fail(std::string msg) {
  return FileResult{false, std::move(msg)};
}

// write() may take fewer bytes than offered, so the loop carries on from where it stopped: if 4096
// of 10000 bytes are taken, 5904 remain. On failure part of the data may already be in the file,
// and the caller has to remove it.
bool WriteAll(int fd, std::string_view data, int& err) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

int FsyncRetry(int fd) {
  int r;
  do r = ::fsync(fd);
  while (r != 0 && errno == EINTR);
  return r;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  std::filesystem::path dir = path.parent_path();
  // A bare file name has an empty parent, which cannot be opened as a folder, so the working
  // folder is named explicitly.
  return dir.empty() ? std::filesystem::path(".") : dir;
}

// Without this the rename itself may be lost on power failure even though the data is safe.
bool SyncFolder(const std::filesystem::path& dir, int& err) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  bool ok = FsyncRetry(fd) == 0;
  if (!ok) err = errno;
  ::close(fd);
  return ok;
}

// The stamp is local time to the second, so two calls within one second return the same name;
// callers add "-1", "-2" and so on.
std::string AsideName(const std::filesystem::path& path) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  return path.filename().string() + ".corrupt-" + stamp;
}

}  // namespace

std::string AtomicFile::TempPrefix(const std::filesystem::path& path) {
  return path.filename().string() + ".tmp-";
}

FileResult AtomicFile::Write(const std::filesystem::path& path, std::string_view contents) {
  // Together with the pid, the counter keeps temp names apart when one process saves several times
  // or from several threads.
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path dir = FolderOf(path);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return Fail("cannot create folder " + dir.string() + ": " + ec.message());

  // pid in the name lets a later run tell a dead writer's leftover from a live writer's file.
  const std::filesystem::path tmp =
      dir / (TempPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // O_EXCL refuses an existing name, so a save never writes into another writer's temp file.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(Errno("cannot create", tmp, errno));

  int err = 0;
  std::string failure;
  if (!WriteAll(fd, contents, err))
    failure = Errno("cannot write", tmp, err);
  else if (FsyncRetry(fd) != 0)
    failure = Errno("cannot sync", tmp, errno);
  // close() can report a delayed write error (NFS); treat it as a failed save.
  if (::close(fd) != 0 && failure.empty()) failure = Errno("cannot close", tmp, errno);
  // Runs only once the data is synced and closed; renaming earlier could leave the target name on
  // incomplete data after a crash. The temp file sits in the target's folder because rename cannot
  // cross filesystems.
  if (failure.empty() && ::rename(tmp.c_str(), path.c_str()) != 0)
    failure = Errno("cannot rename onto", path, errno);
  if (!failure.empty()) {
    ::unlink(tmp.c_str());
    return Fail(std::move(failure));
  }
  // The new contents are already in place here. A failure means that the rename may not survive a
  // power loss, not that the old file is still there.
  if (!SyncFolder(dir, err)) return Fail(Errno("cannot sync folder", dir, err));
  return {};
}

ReadStatus AtomicFile::Read(const std::filesystem::path& path, std::string& out, size_t maxBytes,
                            std::string* error) {
  out.clear();
  // Non-blocking, so that a FIFO (or a device) in place of the file cannot stall the open; the
  // regular-file test below then refuses it before a single read.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // ENOTDIR means a parent in the path is not a folder, so the file cannot exist. *error is left
    // untouched for a missing file.
    if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
    if (error) *error = Errno("cannot open", path, errno);
    return ReadStatus::Error;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = path.string() + " is not a regular file";
    ::close(fd);
    return ReadStatus::Error;
  }
  // Checked before reserve, so the file's size cannot force an allocation above maxBytes. A file
  // of exactly maxBytes is accepted.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    if (error) *error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    ::close(fd);
    return ReadStatus::TooLarge;
  }
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = Errno("cannot read", path, errno);
      ::close(fd);
      out.clear();
      return ReadStatus::Error;
    }
    out.append(buf, static_cast<size_t>(n));
    // The file may grow after fstat; the cap still holds.
    if (out.size() > maxBytes) {
      if (error) *error = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      out.clear();
      return ReadStatus::TooLarge;
    }
  }
  ::close(fd);
  return ReadStatus::Ok;
}

std::filesystem::path AtomicFile::MoveAside(const std::filesystem::path& path, std::string* error) {
  const std::filesystem::path dir = FolderOf(path);
  const std::string base = AsideName(path);
  // Tries the plain name, then "-1" up to "-999"; only a name already taken moves on to the next.
  for (int n = 0; n < 1000; ++n) {
    std::filesystem::path target = dir / (n == 0 ? base : base + "-" + std::to_string(n));
    // NOREPLACE: a second bad file within the same second must not bury the first one.
    int r = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (r != 0 && errno == EINVAL) {
      // Filesystem without RENAME_NOREPLACE: a hard link fails on an existing target too.
      r = ::link(path.c_str(), target.c_str());
      // The old name goes only after the link exists, so the data has at least one name
      // throughout.
      if (r == 0) ::unlink(path.c_str());
    }
    if (r == 0) {
      int err = 0;
      // The file has already moved, so a failed folder sync does not change the result.
      SyncFolder(dir, err);
      return target;
    }
    if (errno == EEXIST) continue;
    if (error) *error = Errno("cannot move aside", path, errno);
    return {};
  }
  if (error) *error = "cannot find a free name to move " + path.string() + " aside";
  return {};
}

std::filesystem::path AtomicFile::WriteAside(const std::filesystem::path& path, std::string_view contents,
                                             std::string* error) {
  const std::filesystem::path dir = FolderOf(path);
  std::error_code ec;
  // ec is not tested: if the folder could not be made, the open below fails and reports it.
  std::filesystem::create_directories(dir, ec);
  const std::string base = AsideName(path);
  for (int n = 0; n < 1000; ++n) {
    const std::filesystem::path target = dir / (n == 0 ? base : base + "-" + std::to_string(n));
    // Creates the final name directly, without a temp file, since O_EXCL guarantees there is
    // nothing to replace. A failed write removes the partial copy.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      if (error) *error = Errno("cannot create", target, errno);
      return {};
    }
    int err = 0;
    const bool ok = WriteAll(fd, contents, err) && FsyncRetry(fd) == 0;
    // WriteAll fills err itself; if it is still 0, the sync failed and its reason is in errno.
    if (!ok && err == 0) err = errno;
    ::close(fd);
    if (!ok) {
      ::unlink(target.c_str());
      if (error) *error = Errno("cannot write", target, err);
      return {};
    }
    SyncFolder(dir, err);
    return target;
  }
  if (error) *error = "cannot find a free name beside " + path.string();
  return {};
}

int AtomicFile::RemoveStaleTemps(const std::filesystem::path& path) {
  const std::string prefix = TempPrefix(path);
  std::error_code ec;
  int removed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // "<prefix><pid>-<n>"
    const char* digits = name.c_str() + prefix.size();
    char* end = nullptr;
    long pid = std::strtol(digits, &end, 10);
    // For "prefs.json.tmp-4120-3" strtol yields 4120 and stops at the dash. Zero and negative
    // values are skipped because kill() would take them as process groups.
    if (end == digits || *end != '-' || pid <= 0) continue;
    // Signal 0 delivers nothing and only tests that the process exists. Only ESRCH counts as gone,
    // so a live process of another user (EPERM) keeps its file.
    bool gone = pid == ::getpid() ? false : (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    if (gone && ::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace dl
