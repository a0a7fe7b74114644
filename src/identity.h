// The product's identity, fixed at build time.
#pragma once

#include <string_view>

namespace quillory::identity {

inline constexpr std::string_view kProductName = "Quillory";
inline constexpr std::string_view kVersion = "1.0.3";
inline constexpr std::string_view kIdentifier = "app.quillory";
inline constexpr std::string_view kDescription = "Quillory";
inline constexpr std::string_view kAuthors = "The Quillory developers";

}  // namespace quillory::identity
