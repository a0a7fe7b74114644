#include "files/file_io.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "files/os_error.h"
#include "text/utf8.h"

namespace quillory {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, so that a failure of close (a delayed write error on some
  // file systems) is seen. Returns 0 or errno.
  int close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

constexpr std::size_t kLargeBuffer = std::size_t{8} << 20;

// Filling a fresh buffer of many megabytes costs one page fault per 4 KiB
// page, which dominates reading a large file (and costs far more under
// some hypervisors). Asking for huge pages cuts the number of faults by
// 512; the kernel may ignore the advice.
void reserve_large(std::string& buffer, std::size_t size) {
  buffer.reserve(size);
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t end = (begin + buffer.capacity()) & ~(page - 1);
  if (end > first) (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

std::string folder_of(const std::string& absolute_path) {
  const std::size_t slash = absolute_path.rfind('/');
  return slash == 0 ? std::string("/") : absolute_path.substr(0, slash);
}

// The in-place write, for when the folder does not let a temporary file be
// created or renamed over the target. Reserving the space first (without changing the file's size)
// means a full disk fails before any old byte is overwritten; the old tail
// is cut only after the new bytes are in.
Result<std::monostate> overwrite_in_place(int fd, std::string_view content) {
  if (!content.empty() && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(content.size())) != 0 &&
      errno != EOPNOTSUPP)
    return os_error(errno);
  if (::lseek(fd, 0, SEEK_SET) < 0) return os_error(errno);
  if (const int e = write_all(fd, content)) return os_error(e);
  if (::ftruncate(fd, static_cast<off_t>(content.size())) != 0) return os_error(errno);
  if (::fsync(fd) != 0) return os_error(errno);
  return std::monostate{};
}

// Writes `content` to a new file in the target's folder and renames it over
// the target. On failure the temporary file is removed and the target is
// as it was.
Result<std::monostate> replace_by_rename(const std::string& target, const struct stat& old_status,
                                         std::string_view content, int target_fd) {
  std::string temp_path = folder_of(target) + "/.quillory-save-XXXXXX";
  Fd temp(::mkostemp(temp_path.data(), O_CLOEXEC));
  if (!temp.valid()) {
    if (errno == EACCES || errno == EPERM) return overwrite_in_place(target_fd, content);
    return os_error(errno);
  }
  const auto fail = [&](int error_number) -> Result<std::monostate> {
    ::unlink(temp_path.c_str());
    return os_error(error_number);
  };
  // Only root may give a file away; anyone else keeps the owner the new
  // file got, as when any program replaces a file. The mode comes after,
  // since a change of owner clears the set-user-ID and set-group-ID bits.
  if (::fchown(temp.get(), old_status.st_uid, old_status.st_gid) != 0)
    (void)::fchown(temp.get(), static_cast<uid_t>(-1), old_status.st_gid);
  if (::fchmod(temp.get(), old_status.st_mode & 07777) != 0) return fail(errno);
  if (const int e = write_all(temp.get(), content)) return fail(e);
  if (::fsync(temp.get()) != 0) return fail(errno);
  if (const int e = temp.close()) return fail(e);
  if (::rename(temp_path.c_str(), target.c_str()) != 0) {
    // A folder with the sticky bit, such as /tmp, lets only a file's owner
    // replace it, though others may have the right to write into it.
    if (errno != EPERM && errno != EACCES) return fail(errno);
    ::unlink(temp_path.c_str());
    return overwrite_in_place(target_fd, content);
  }
  // The rename is durable only once the folder is on disk too. The new
  // contents are in place already, so a failure here is not reported.
  Fd folder(::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) (void)::fsync(folder.get());
  return std::monostate{};
}

// A new file is written in full as a nameless file of its folder and only
// then given its name, so neither a reader nor a crash ever finds it empty
// or half written. The name is taken only if it is still free. Returns
// nothing when the folder's file system cannot make nameless files or the
// name was taken meanwhile: the caller then goes the general way, whose
// errors are the ones to report.
std::optional<Result<std::monostate>> create_whole(const std::string& path, std::string_view content) {
  if (path.size() < 2 || path.front() != '/' || path.back() == '/') return std::nullopt;
  Fd temp(::open(folder_of(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (!temp.valid()) return std::nullopt;
  if (const int e = write_all(temp.get(), content)) return os_error(e);
  if (::fsync(temp.get()) != 0) return os_error(errno);
  const std::string nameless = "/proc/self/fd/" + std::to_string(temp.get());
  if (::linkat(AT_FDCWD, nameless.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) return std::nullopt;
  Fd folder(::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) (void)::fsync(folder.get());
  return std::monostate{};
}

}  // namespace

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

Result<std::monostate> read_regular_file(const std::string& path, std::string& buffer, int* error_number) {
  buffer.clear();
  const auto system_error = [&](int e) {
    if (error_number) *error_number = e;
    return os_error(e);
  };
  // Looking first spares opening a device at all (opening some has effects);
  // the descriptor is checked again below, so a swap in between is caught.
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
    return Error{not_regular_file_text(path)};
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return system_error(errno);
  if (::fstat(fd.get(), &status) != 0) return system_error(errno);
  if (S_ISDIR(status.st_mode)) return system_error(EISDIR);
  if (!S_ISREG(status.st_mode)) return Error{not_regular_file_text(path)};
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > kMaxDocumentSize) return Error{file_too_large_text(size)};
  // One byte beyond the reported size lets a single read see the end. A
  // file that grows while it is read is cut at the limit.
  const std::size_t expected = static_cast<std::size_t>(size);
  if (expected >= kLargeBuffer) reserve_large(buffer, expected + 1);
  buffer.resize(expected + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == buffer.size()) {
      if (used > kMaxDocumentSize) {
        buffer.clear();
        return Error{file_too_large_text(used)};
      }
      buffer.resize(buffer.size() * 2);
    }
    const ssize_t n = ::read(fd.get(), buffer.data() + used, buffer.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      buffer.clear();
      return system_error(e);
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  buffer.resize(used);
  return std::monostate{};
}

Result<std::string> read_text_file(const std::string& path) {
  std::string text;
  if (Result<std::monostate> read = read_regular_file(path, text); !read) return read.failure();
  if (!is_valid_utf8(text)) return Error{std::string(kInvalidUtf8Text), ErrorCode::kInvalidUtf8};
  return text;
}

Result<std::monostate> write_file_atomically(const std::string& path, std::string_view content) {
  struct stat before {};
  const bool existed = ::stat(path.c_str(), &before) == 0;
  if (existed && !S_ISREG(before.st_mode) && !S_ISDIR(before.st_mode)) return Error{not_regular_file_text(path)};
  if (!existed)
    if (std::optional<Result<std::monostate>> created = create_whole(path, content)) return *std::move(created);
  // Opening the path as an in-place write would, without truncating, yields
  // that write's errors for a missing folder, a lack of permission or a
  // folder, and creates a new file with the mode the creation mask allows.
  // Without O_NONBLOCK a pipe with no reader would hold the call forever;
  // with it, such a pipe fails with ENXIO.
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
  if (!fd.valid()) return errno == ENXIO ? Error{not_regular_file_text(path)} : os_error(errno);
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return os_error(errno);
  if (!S_ISREG(status.st_mode)) return Error{not_regular_file_text(path)};
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
  if (!resolved) return os_error(errno);
  const std::string target(resolved.get());
  Result<std::monostate> result = replace_by_rename(target, status, content, fd.get());
  // A file this call created must not outlive its failure as an empty file.
  if (!result && !existed) ::unlink(target.c_str());
  return result;
}

}  // namespace quillory
