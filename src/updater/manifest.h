// The release manifest an update endpoint serves, and the choice of the
// package for this installation from it. Parsing is strict: a manifest
// that does not match the expected shape is refused as a whole.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "result.h"
#include "updater/semver.h"

namespace quillory::updater {

// The kind of the running installation; it picks the package and the way
// of installing it.
enum class BundleType { kUnknown, kAppImage, kDeb, kRpm };

std::string_view bundle_type_name(BundleType type);  // "appimage", "deb", "rpm", "unknown"

struct Target {
  std::string os = "linux";
  std::string arch;  // the processor architecture, e.g. "x86_64"
  BundleType bundle_type = BundleType::kUnknown;
};

// Keys looked up in `platforms`, best first: "linux-x86_64-deb", then "linux-x86_64".
std::vector<std::string> platform_keys(const Target& target);

// Fills {{current_version}}, {{target}}, {{arch}} and {{bundle_type}} in an
// endpoint address, written literally or percent-encoded.
std::string substitute_placeholders(std::string_view url, std::string_view current_version, const Target& target);

struct PackageRef {
  std::optional<std::string> url;
  std::optional<std::string> signature;
};

struct Manifest {
  Version version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::optional<std::map<std::string, PackageRef>> platforms;
  PackageRef package;  // the top-level `url` and `signature`
  nlohmann::json raw;
};

// Fails with "failed to deserialize update response: " and the reason.
Result<Manifest> parse_manifest(std::string_view body);

struct Package {
  std::string url;
  std::string signature;
};

// The package for this installation: from `platforms` the first key with
// both fields, or the top-level fields when there is no `platforms`.
Result<Package> select_package(const Manifest& manifest, const Target& target);

// RFC 3339 date-time, e.g. "2024-05-01T12:00:00Z" or "2024-05-01T12:00:00.5+02:00".
bool is_rfc3339(std::string_view text);

}  // namespace quillory::updater
