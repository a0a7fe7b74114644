// Local pictures for the preview. A document's images are read through a
// scheme of their own, and only files whose bytes are a picture are ever
// answered: anything else (a text file, a key, a device, a pipe, a folder)
// is refused, so a document cannot read other files through it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

namespace quillory {

// The scheme the preview's local images are requested on, and how the path
// stands in its address: "local-image://localhost" followed by the absolute
// path, percent-encoded.
inline constexpr std::string_view kImageScheme = "local-image";

struct ImageFile {
  std::string bytes;
  std::string content_type;
};

// The media type of the picture that `bytes` (a file's start) holds: PNG,
// JPEG, GIF, WebP, AVIF, BMP, ICO or SVG. Empty for anything else. SVG is
// recognised by its root element after the XML prolog.
std::string_view image_type_of(std::string_view bytes);

// Reads the picture at the absolute `path`. Fails, without blocking, for
// anything that is not a regular file holding a picture of at most
// kMaxImageBytes (a larger one with picture_too_big_text). Any thread.
Result<ImageFile> read_image_file(const std::string& path);

// The picture at the absolute `path` as a document shows it: as read by
// read_image_file, or, when it has more than kMaxShownPixels, a placeholder
// naming its size (picture_size.h).
Result<ImageFile> read_shown_picture(const std::string& path);

// The picture at the absolute `path`, as shown, as a data address
// ("data:image/png;base64,…"), for a document exported with its pictures
// inside. Fails as read_image_file does.
Result<std::string> picture_data_address(const std::string& path);

// Why a picture of `size` bytes, more than kMaxImageBytes, is refused.
std::string picture_too_big_text(std::uint64_t size);

// Larger files are refused: the preview keeps a decoded copy of each, and a
// picture beyond this size is a mistake in a note.
inline constexpr std::size_t kMaxImageBytes = std::size_t{64} << 20;

}  // namespace quillory
