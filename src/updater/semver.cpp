/*
 * Parses version strings and orders them by SemVer precedence. parse_version strips the text from
 * the outside in, first the leading "v" characters, then build metadata, then the pre-release,
 * until three numbers remain. The comparison relies on what the parser enforces, above all that
 * numeric identifiers have no leading zeros. A Version filled in by hand must keep to the same
 * rules.
 */
#include "updater/semver.h"

#include <algorithm>
#include <charconv>

namespace quillory::updater {
namespace {

// An empty string is not a number, which lets callers skip a separate check.
bool is_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// Empty parts are kept, so "a..b" gives "a", "" and "b", and an empty input gives one empty part.
// The identifier and digit checks then refuse them.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t end = s.find(sep, start);
    parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

Result<unsigned long long> parse_number(std::string_view s, std::string_view what) {
  if (!is_digits(s)) return Error{"invalid " + std::string(what) + " in version"};
  // A lone "0" is valid, but "01" is not.
  if (s.size() > 1 && s[0] == '0') return Error{"leading zero in " + std::string(what) + " of version"};
  unsigned long long value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars reports a value that does not fit instead of wrapping around.
  if (ec != std::errc() || end != s.data() + s.size()) return Error{std::string(what) + " of version is too large"};
  return value;
}

std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  bool a_num = is_digits(a);
  bool b_num = is_digits(b);
  if (a_num && b_num) {
    // Comparing lengths first avoids converting to an integer, so identifiers of any length work:
    // "2" is below "11" because it is shorter. For equal lengths, text order is number order.
    if (a.size() != b.size()) return a.size() <=> b.size();  // no leading zeros, so length orders
    return a.compare(b) <=> 0;
  }
  // Numeric identifiers have lower precedence than alphanumeric ones.
  if (a_num != b_num) return a_num ? std::strong_ordering::less : std::strong_ordering::greater;
  // Plain byte order, so upper-case letters sort before lower-case ones.
  return a.compare(b) <=> 0;
}

}  // namespace

std::strong_ordering Version::operator<=>(const Version& other) const {
  if (auto c = major <=> other.major; c != 0) return c;
  if (auto c = minor <=> other.minor; c != 0) return c;
  if (auto c = patch <=> other.patch; c != 0) return c;
  // With equal numbers, the side without a pre-release is the higher one: 1.0.0-rc.1 is below
  // 1.0.0.
  if (prerelease.empty() || other.prerelease.empty()) {
    if (prerelease.empty() && other.prerelease.empty()) return std::strong_ordering::equal;
    return prerelease.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  size_t n = std::min(prerelease.size(), other.prerelease.size());
  for (size_t i = 0; i < n; ++i) {
    if (auto c = compare_identifier(prerelease[i], other.prerelease[i]); c != 0) return c;
  }
  // All shared identifiers are equal here, so the longer list wins: "alpha" is below "alpha.1".
  return prerelease.size() <=> other.prerelease.size();
}

Result<Version> parse_version(std::string_view text) {
  while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
  if (text.empty()) return Error{"empty version"};

  Version v;
  // Build metadata must be cut off before the search for "-", because it may contain one itself.
  // In "1.0.0+a-b" the dash belongs to the build.
  if (size_t plus = text.find('+'); plus != std::string_view::npos) {
    std::string_view build = text.substr(plus + 1);
    for (std::string_view id : split(build, '.')) {
      if (!is_identifier(id)) return Error{"invalid build metadata in version"};
    }
    v.build = std::string(build);
    text = text.substr(0, plus);
  }
  // The first dash starts the pre-release and later ones belong to its identifiers, so "1.0.0-a-b"
  // has the single identifier "a-b".
  if (size_t dash = text.find('-'); dash != std::string_view::npos) {
    for (std::string_view id : split(text.substr(dash + 1), '.')) {
      if (!is_identifier(id)) return Error{"invalid pre-release identifier in version"};
      // Leading zeros are refused for purely numeric identifiers, which compare_identifier depends
      // on; "0a" is allowed, and so is "01" in build metadata.
      if (is_digits(id) && id.size() > 1 && id[0] == '0')
        return Error{"leading zero in pre-release identifier of version"};
      v.prerelease.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  std::vector<std::string_view> core = split(text, '.');
  if (core.size() != 3) return Error{"version must have the form major.minor.patch"};
  auto major = parse_number(core[0], "major number");
  if (!major) return Error{major.error()};
  auto minor = parse_number(core[1], "minor number");
  if (!minor) return Error{minor.error()};
  auto patch = parse_number(core[2], "patch number");
  if (!patch) return Error{patch.error()};
  v.major = major.value();
  v.minor = minor.value();
  v.patch = patch.value();
  return v;
}

std::string to_string(const Version& version) {
  std::string out =
      std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
  // The first identifier follows "-" and the later ones ".", so {"rc", "1"} prints as "-rc.1".
  for (size_t i = 0; i < version.prerelease.size(); ++i) out += (i == 0 ? "-" : ".") + version.prerelease[i];
  if (!version.build.empty()) out += "+" + version.build;
  return out;
}

}  // namespace quillory::updater
