// How many pixels a picture has, read from its header without decoding it,
// and what stands in for one too large to show: a picture of 20,000 by
// 20,000 pixels fits in a megabyte of PNG and yet takes gigabytes once
// decoded, so it is named rather than shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillory {

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The size the header of the picture `bytes` gives (PNG, JPEG, GIF, WebP,
// AVIF, BMP or ICO); nothing when the header does not say, and for SVG,
// which is drawn at the size it is shown. Reads only the header. Any thread.
std::optional<PictureSize> picture_size(std::string_view bytes);

// Pictures with more pixels than this are shown as a placeholder.
inline constexpr std::uint64_t kMaxShownPixels = 50'000'000;

// "Picture too large to show ({width} × {height})".
std::string picture_too_large_text(PictureSize size);

// An SVG picture saying picture_too_large_text(size), to show in its place.
std::string too_large_placeholder(PictureSize size);

}  // namespace quillory
