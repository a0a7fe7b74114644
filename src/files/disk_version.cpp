#include "files/disk_version.h"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "files/file_io.h"
#include "files/os_error.h"
#include "text/utf8.h"

namespace quillory {
namespace {

std::string sha256_hex(std::string_view bytes) {
  std::unique_ptr<gchar, decltype(&g_free)> hex(
      g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size()),
      &g_free);
  return hex.get();
}

std::int64_t modified_ms_of(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return 0;
  return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
}

DiskVersion version_of(const std::string& path, std::string_view bytes) {
  return DiskVersion{bytes.size(), modified_ms_of(path), sha256_hex(bytes)};
}

// A folder where the file was (another program replaced it by one) leaves
// no document there either.
bool is_gone(int error_number) { return error_number == ENOENT || error_number == ENOTDIR || error_number == EISDIR; }

}  // namespace

Result<VersionedText> read_document_bytes(const std::string& path) {
  // The time is taken before the bytes: a change made while reading shows
  // as a newer time later, never as an older one.
  const std::int64_t modified = modified_ms_of(path);
  std::string bytes;
  if (Result<std::monostate> read = read_regular_file(path, bytes); !read) return read.failure();
  DiskVersion version{bytes.size(), modified, sha256_hex(bytes)};
  return VersionedText{std::move(bytes), std::move(version)};
}

Result<VersionedText> read_document(const std::string& path) {
  Result<VersionedText> read = read_document_bytes(path);
  // NUL bytes are valid UTF-8 but no document's text: they are UTF-16
  // without a byte order mark (ASCII text in it is valid UTF-8 too) or
  // binary data, both for open_encoded_file to tell apart.
  if (read && (!is_valid_utf8(read.value().content) || read.value().content.find('\0') != std::string::npos))
    return Error{std::string(kInvalidUtf8Text), ErrorCode::kInvalidUtf8};
  return read;
}

Result<std::optional<DiskVersion>> file_version(const std::string& path) {
  std::string bytes;
  int error_number = 0;
  if (Result<std::monostate> read = read_regular_file(path, bytes, &error_number); !read) {
    if (is_gone(error_number)) return std::optional<DiskVersion>();
    return read.failure();
  }
  return std::optional<DiskVersion>(version_of(path, bytes));
}

Result<DiskVersion> write_document(const std::string& path, const std::string& content,
                                   const std::optional<DiskVersion>& expected) {
  if (expected) {
    Result<std::optional<DiskVersion>> now = file_version(path);
    if (!now) return now.failure();
    if (!now.value() || !now.value()->same_content(*expected))
      return Error{std::string(kFileChangedOnDiskText), ErrorCode::kChangedOnDisk};
  }
  Result<std::monostate> written = write_file_atomically(path, content);
  if (!written) return written.failure();
  return version_of(path, content);
}

}  // namespace quillory
