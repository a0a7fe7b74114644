#include "host/window/window_icon.h"

namespace quillory {
namespace {

// A coral rounded square with a white quill stroke: simple shapes computed
// per pixel, so the icon needs no image file at run time.
constexpr std::array<std::uint8_t, 32 * 32 * 4> draw() {
  std::array<std::uint8_t, 32 * 32 * 4> px{};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int i = (y * 32 + x) * 4;
      const int dx = x < 6 ? 6 - x : (x > 25 ? x - 25 : 0);
      const int dy = y < 6 ? 6 - y : (y > 25 ? y - 25 : 0);
      if (dx * dx + dy * dy > 36) continue;  // outside the rounded corners
      std::uint8_t r = 0xff, g = 0x7f, b = 0x50;
      // The quill: a diagonal band from the lower left to the upper right,
      // thicker in the middle, and its nib.
      const int d = (x + y) - 31;
      const int along = x - y;
      const int half_width = along > -14 && along < 14 ? 3 - (along < 0 ? -along : along) / 6 : -1;
      if ((d >= -half_width && d <= half_width && along > -16 && along < 18) ||
          (x >= 7 && x <= 9 && y >= 22 && y <= 24))
        r = g = b = 0xff;
      px[i] = r;
      px[i + 1] = g;
      px[i + 2] = b;
      px[i + 3] = 0xff;
    }
  }
  return px;
}

constexpr auto kIcon = draw();

}  // namespace

const std::array<std::uint8_t, 32 * 32 * 4>& window_icon_rgba() { return kIcon; }

}  // namespace quillory
