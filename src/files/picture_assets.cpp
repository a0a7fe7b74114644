#include "files/picture_assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include <cerrno>
#include <cstdint>

#include "files/file_io.h"
#include "files/image_files.h"
#include "files/os_error.h"

namespace quillory {
namespace {

constexpr std::string_view kNotAPicture = "Not a picture: ";
constexpr std::string_view kBadName = "Not a file name: ";
// Past this many taken names something else is wrong with the folder.
constexpr int kMaxNumber = 9999;

bool is_plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// "name.png" with number n: "name-n.png"; a name without an extension, or
// one that starts with its only dot, takes the number at its end.
std::string numbered(const std::string& name, int number) {
  if (number == 0) return name;
  const std::size_t dot = name.rfind('.');
  const std::string suffix = "-" + std::to_string(number);
  if (dot == std::string::npos || dot == 0) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

}  // namespace

Result<std::string> add_picture(const std::string& document_path, const std::string& name, std::string_view bytes) {
  if (!is_plain_name(name)) return Error{std::string(kBadName) + name};
  if (bytes.size() > kMaxImageBytes) return Error{picture_too_big_text(bytes.size())};
  if (image_type_of(bytes).empty()) return Error{std::string(kNotAPicture) + name};
  const std::size_t slash = document_path.rfind('/');
  if (document_path.empty() || document_path.front() != '/' || slash == std::string::npos) {
    return Error{std::string(kBadName) + document_path};
  }
  const std::string folder = document_path.substr(0, slash + 1) + std::string(kAssetsFolder);
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return os_error(errno);
  for (int number = 0; number <= kMaxNumber; ++number) {
    const std::string chosen = numbered(name, number);
    const std::string path = folder + "/" + chosen;
    // O_EXCL: the name is taken by this call alone, so a file that appears
    // meanwhile is never overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return os_error(errno);
    }
    const int written = write_all(fd, bytes);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (written != 0 || closed != 0) {
      ::unlink(path.c_str());
      return os_error(written != 0 ? written : closed);
    }
    return chosen;
  }
  return os_error(EEXIST);
}

Result<std::string> add_picture_base64(const std::string& document_path, const std::string& name,
                                       const std::string& base64) {
  gsize length = 0;
  guchar* decoded = g_base64_decode(base64.c_str(), &length);
  const std::string bytes(reinterpret_cast<const char*>(decoded), length);
  g_free(decoded);
  return add_picture(document_path, name, bytes);
}

Result<std::string> add_picture_file(const std::string& document_path, const std::string& source) {
  // Too large a picture is named as such rather than as no picture at all.
  struct stat info {};
  if (::stat(source.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uint64_t>(info.st_size) > kMaxImageBytes)
    return Error{picture_too_big_text(static_cast<std::uint64_t>(info.st_size))};
  Result<ImageFile> image = read_image_file(source);
  const std::string name = source.substr(source.rfind('/') + 1);
  if (!image.ok()) return Error{std::string(kNotAPicture) + source};
  return add_picture(document_path, name, image.value().bytes);
}

}  // namespace quillory
