#include "files/image_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "files/picture_size.h"

namespace quillory {
namespace {

constexpr std::string_view kNotAnImage = "not an image";

struct Signature {
  std::size_t offset;
  std::string_view bytes;
  std::string_view content_type;
};

constexpr std::array<Signature, 7> kSignatures{{
    {0, std::string_view("\x89PNG\r\n\x1a\n", 8), "image/png"},
    {0, "\xFF\xD8\xFF", "image/jpeg"},
    {0, "GIF87a", "image/gif"},
    {0, "GIF89a", "image/gif"},
    {8, "WEBP", "image/webp"},
    {4, "ftypavif", "image/avif"},
    {4, "ftypavis", "image/avif"},
}};

std::uint32_t little_endian(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// "BM" alone also starts text files: the reserved field must be zero and
// the second header one of the sizes the format defines.
bool is_bmp(std::string_view bytes) {
  if (bytes.size() < 26 || !bytes.starts_with("BM") || little_endian(bytes, 6, 4) != 0) return false;
  const std::uint32_t header = little_endian(bytes, 14, 4);
  return header == 12 || header == 40 || header == 52 || header == 56 || header == 64 || header == 108 || header == 124;
}

// An icon or cursor directory with at least one entry, all of them there.
bool is_ico(std::string_view bytes) {
  if (bytes.size() < 6 || little_endian(bytes, 0, 2) != 0) return false;
  const std::uint32_t kind = little_endian(bytes, 2, 2);
  const std::uint32_t count = little_endian(bytes, 4, 2);
  return (kind == 1 || kind == 2) && count > 0 && bytes.size() >= 6 + 16 * std::size_t{count};
}

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Skips `text` up to just past `end`; false when `end` is not there.
bool skip_past(std::string_view& text, std::string_view end) {
  const std::size_t found = text.find(end);
  if (found == std::string_view::npos) return false;
  text.remove_prefix(found + end.size());
  return true;
}

// An SVG file: after a byte order mark, white space, an XML declaration,
// comments, processing instructions and a document type declaration, the
// first element is <svg>.
bool is_svg(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  for (;;) {
    while (!text.empty() && is_xml_space(text.front())) text.remove_prefix(1);
    if (text.starts_with("<?")) {
      if (!skip_past(text, "?>")) return false;
    } else if (text.starts_with("<!--")) {
      if (!skip_past(text, "-->")) return false;
    } else if (text.starts_with("<!DOCTYPE") || text.starts_with("<!doctype")) {
      // An internal subset in brackets may hold ">".
      const std::size_t bracket = text.find('[');
      const std::size_t close = text.find('>');
      if (bracket != std::string_view::npos && bracket < close && !skip_past(text, "]")) return false;
      if (!skip_past(text, ">")) return false;
    } else {
      break;
    }
  }
  if (!text.starts_with("<svg") || text.size() < 5) return false;
  const char after = text[4];
  return is_xml_space(after) || after == '>' || after == '/';
}

// The prolog before an SVG's root element is short in every real file.
constexpr std::size_t kSvgProlog = 64 * 1024;

}  // namespace

std::string_view image_type_of(std::string_view bytes) {
  for (const Signature& signature : kSignatures) {
    if (bytes.size() >= signature.offset + signature.bytes.size() &&
        bytes.substr(signature.offset, signature.bytes.size()) == signature.bytes) {
      // A WebP file is a RIFF container.
      if (signature.content_type == "image/webp" && !bytes.starts_with("RIFF")) continue;
      return signature.content_type;
    }
  }
  if (is_bmp(bytes)) return "image/bmp";
  if (is_ico(bytes)) return "image/x-icon";
  if (bytes.find('\0') == std::string_view::npos && is_svg(bytes.substr(0, kSvgProlog))) return "image/svg+xml";
  return {};
}

Result<ImageFile> read_image_file(const std::string& path) {
  if (path.empty() || path.front() != '/') return Error{std::string(kNotAnImage)};
  // Opened without waiting (a pipe has no writer to wait for) and checked on
  // the descriptor, so what is read is what was checked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Error{std::strerror(errno)};
  struct stat info {};
  std::string bytes;
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (regular && static_cast<std::uint64_t>(info.st_size) > kMaxImageBytes) {
    ::close(fd);
    return Error{picture_too_big_text(static_cast<std::uint64_t>(info.st_size))};
  }
  if (regular) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
  }
  ::close(fd);
  if (!regular) return Error{std::string(kNotAnImage)};
  const std::string_view type = image_type_of(bytes);
  if (type.empty()) return Error{std::string(kNotAnImage)};
  return ImageFile{std::move(bytes), std::string(type)};
}

Result<ImageFile> read_shown_picture(const std::string& path) {
  Result<ImageFile> image = read_image_file(path);
  if (!image.ok()) return image;
  const std::optional<PictureSize> size = picture_size(image.value().bytes);
  if (!size || std::uint64_t{size->width} * size->height <= kMaxShownPixels) return image;
  return ImageFile{too_large_placeholder(*size), "image/svg+xml"};
}

std::string picture_too_big_text(std::uint64_t size) {
  constexpr std::uint64_t kMegabyte = 1 << 20;
  return "it takes " + std::to_string((size + kMegabyte - 1) / kMegabyte) + " MB, more than the " +
         std::to_string(kMaxImageBytes / kMegabyte) + " MB a picture may take";
}

Result<std::string> picture_data_address(const std::string& path) {
  Result<ImageFile> image = read_shown_picture(path);
  if (!image.ok()) return image.failure();
  const ImageFile& file = image.value();
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(file.bytes.data()), file.bytes.size());
  std::string address = "data:" + file.content_type + ";base64," + encoded;
  g_free(encoded);
  return address;
}

}  // namespace quillory
