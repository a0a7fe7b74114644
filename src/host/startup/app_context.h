// The application context: everything the host starts from, built once
// before the window exists and never changed or copied afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/assets/asset_index.h"

namespace quillory {

struct WindowConfig {
  std::string_view label = "main";
  std::string_view url = "index.html";
  std::string_view title = "Quillory";
  int width = 1200;
  int height = 800;
};

struct AppContext {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;
  std::string_view description;
  std::string_view authors;
  WindowConfig window;
  const AssetIndex* assets = nullptr;
  const std::array<std::uint8_t, 32 * 32 * 4>* icon_rgba = nullptr;  // the window icon, 32 x 32 RGBA
};

// Builds the context. Runs on the context thread during start-up.
AppContext build_app_context();

}  // namespace quillory
