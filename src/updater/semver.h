// Semantic versions (SemVer 2.0): parsing and precedence. Leading "v"
// characters are dropped before parsing, so "v1.2.3" equals "1.2.3".
#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace quillory::updater {

struct Version {
  unsigned long long major = 0;
  unsigned long long minor = 0;
  unsigned long long patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers after "-"
  std::string build;                    // after "+"; ignored by comparison

  // SemVer precedence: build metadata is ignored and a pre-release sorts
  // below the release it precedes.
  std::strong_ordering operator<=>(const Version& other) const;
  bool operator==(const Version& other) const { return (*this <=> other) == 0; }
};

// Fails with a description of the first malformed part.
Result<Version> parse_version(std::string_view text);

// The canonical form, without a leading "v".
std::string to_string(const Version& version);

}  // namespace quillory::updater
