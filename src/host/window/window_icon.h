// The built-in window icon: 32 x 32 pixels, RGBA, drawn at compile time.
#pragma once

#include <array>
#include <cstdint>

namespace quillory {

const std::array<std::uint8_t, 32 * 32 * 4>& window_icon_rgba();

}  // namespace quillory
