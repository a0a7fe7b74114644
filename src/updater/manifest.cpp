/*
 * Turns the JSON text served by an update endpoint into a checked Manifest, then picks the one url
 * and signature pair that fits a Target. The parser stops at the first malformed field and returns
 * an Error, so callers get either a complete Manifest or a reason. The selection trusts that shape
 * and checks just for presence, trying the keys from platform_keys in order. Address templating
 * and the date check are plain functions with no shared state.
 */
#include "updater/manifest.h"

#include <regex>

#include "updater/texts.h"

namespace quillory::updater {
namespace {

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a value that itself contains the pattern is not
  // expanded again and the loop ends. `from` must not be empty.
  for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size())) {
    s.replace(pos, from.size(), to);
  }
  return s;
}

Error unparsable(std::string_view reason) { return Error{text::deserialize_failed(reason)}; }

// Reads an optional string field; null counts as absent.
Result<std::optional<std::string>> optional_string(const nlohmann::json& object, const char* key,
                                                   std::string_view where) {
  auto it = object.find(key);
  // Absent and null both give an empty optional inside a successful Result, so callers must test
  // the Result first and the optional second.
  if (it == object.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) {
    return unparsable("invalid type: `" + std::string(key) + "`" + std::string(where) + " must be a string");
  }
  return std::optional<std::string>(it->get<std::string>());
}

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

std::string_view bundle_type_name(BundleType type) {
  switch (type) {
    case BundleType::kAppImage:
      return "appimage";
    case BundleType::kDeb:
      return "deb";
    case BundleType::kRpm:
      return "rpm";
    // There is no default case, so a compiler can warn when a new kind is not handled here.
    case BundleType::kUnknown:
      break;
  }
  return "unknown";
}

std::vector<std::string> platform_keys(const Target& target) {
  std::string plain = target.os + "-" + target.arch;
  // An unknown kind yields one key, so "linux-x86_64-unknown" is never looked up.
  if (target.bundle_type == BundleType::kUnknown) return {plain};
  return {plain + "-" + std::string(bundle_type_name(target.bundle_type)), plain};
}

std::string substitute_placeholders(std::string_view url, std::string_view current_version, const Target& target) {
  const std::pair<std::string_view, std::string_view> values[] = {
      {"current_version", current_version},
      {"target", target.os},
      {"arch", target.arch},
      {"bundle_type", bundle_type_name(target.bundle_type)},
  };
  std::string out(url);
  for (const auto& [name, value] : values) {
    const std::string n(name);
    // Each placeholder is matched in three exact spellings. Mixed-case escapes such as "%7b%7B",
    // or spaces inside the braces, are left as they stand, and so are unknown names.
    out = replace_all(out, "{{" + n + "}}", value);
    out = replace_all(out, "%7B%7B" + n + "%7D%7D", value);
    out = replace_all(out, "%7b%7b" + n + "%7d%7d", value);
  }
  return out;
}

bool is_rfc3339(std::string_view text) {
  static const std::regex pattern(
      R"(^(\d{4})-(\d{2})-(\d{2})[Tt ](\d{2}):(\d{2}):(\d{2})(\.\d+)?([Zz]|[+-](\d{2}):(\d{2}))$)");
  std::match_results<std::string_view::const_iterator> m;
  // The pattern fixes the digit counts, which is why the stoi calls below can neither fail nor
  // overflow. The ranges are checked afterwards.
  if (!std::regex_match(text.begin(), text.end(), m, pattern)) return false;
  auto num = [&](int i) { return std::stoi(m[i].str()); };
  int year = num(1), month = num(2), day = num(3);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  // For 2024-02-30 the limit is 28 + 1 = 29, so day 30 is refused. The month check above must come
  // first because it keeps the index into kDays in range.
  if (day > kDays[month - 1] + (month == 2 && is_leap(year) ? 1 : 0)) return false;
  // A second of 60 is a leap second.
  if (num(4) > 23 || num(5) > 59 || num(6) > 60) return false;
  // Groups 9 and 10 take part in the match just for a numeric offset; with "Z" they are empty and
  // must not be converted.
  if (m[9].matched && (num(9) > 23 || num(10) > 59)) return false;
  return true;
}

Result<Manifest> parse_manifest(std::string_view body) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // which the next line tests.
  nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded()) return unparsable("the body is not valid JSON");
  if (!json.is_object()) return unparsable("expected a JSON object");

  Manifest manifest;
  auto version = json.find("version");
  if (version == json.end()) return unparsable("missing field `version`");
  if (!version->is_string()) return unparsable("invalid type: `version` must be a string");
  auto parsed = parse_version(version->get<std::string>());
  if (!parsed) return unparsable(parsed.error());
  manifest.version = parsed.value();

  auto notes = optional_string(json, "notes", "");
  if (!notes) return Error{notes.error()};
  manifest.notes = notes.value();

  auto pub_date = optional_string(json, "pub_date", "");
  if (!pub_date) return Error{pub_date.error()};
  // An empty string is present and therefore fails the date check, whereas null or a missing field
  // passes.
  if (pub_date.value() && !is_rfc3339(*pub_date.value())) {
    return unparsable("`pub_date` is not an RFC 3339 date-time: " + *pub_date.value());
  }
  manifest.pub_date = pub_date.value();

  auto url = optional_string(json, "url", "");
  if (!url) return Error{url.error()};
  auto signature = optional_string(json, "signature", "");
  if (!signature) return Error{signature.error()};
  // Missing top-level fields are accepted here, since the package may come from `platforms`;
  // select_package reports them if they turn out to be needed.
  manifest.package = {url.value(), signature.value()};

  if (auto platforms = json.find("platforms"); platforms != json.end() && !platforms->is_null()) {
    if (!platforms->is_object()) return unparsable("invalid type: `platforms` must be an object");
    std::map<std::string, PackageRef> refs;
    // Entries for foreign platforms are checked too, so one wrongly typed field there refuses the
    // whole manifest. An entry that merely lacks a field is kept and passed over later.
    for (const auto& [key, entry] : platforms->items()) {
      const std::string where = " of platform `" + key + "`";
      if (!entry.is_object()) return unparsable("invalid type: platform `" + key + "` must be an object");
      auto entry_url = optional_string(entry, "url", where);
      if (!entry_url) return Error{entry_url.error()};
      auto entry_signature = optional_string(entry, "signature", where);
      if (!entry_signature) return Error{entry_signature.error()};
      refs[key] = {entry_url.value(), entry_signature.value()};
    }
    manifest.platforms = std::move(refs);
  }
  // The move comes last because the lookups above read from `json`.
  manifest.raw = std::move(json);
  return manifest;
}

Result<Package> select_package(const Manifest& manifest, const Target& target) {
  // Once `platforms` exists, even as an empty object, the top-level fields are not used as a
  // fallback.
  if (manifest.platforms) {
    std::vector<std::string> keys = platform_keys(target);
    for (const std::string& key : keys) {
      auto it = manifest.platforms->find(key);
      // Both fields must be present in the same entry; a url from one key is never combined with a
      // signature from another.
      if (it != manifest.platforms->end() && it->second.url && it->second.signature) {
        return Package{*it->second.url, *it->second.signature};
      }
    }
    std::string tried;
    for (const std::string& key : keys) tried += (tried.empty() ? "`" : ", `") + key + "`";
    return Error{text::platforms_not_found(tried)};
  }
  // The url is tested first, so a manifest with neither field reports the missing url.
  if (!manifest.package.url) return Error{std::string(text::kUrlNotSet)};
  if (!manifest.package.signature) return Error{std::string(text::kSignatureNotSet)};
  return Package{*manifest.package.url, *manifest.package.signature};
}

}  // namespace quillory::updater
