/*
 * Maps a request URI to a complete answer in two ways. Interface requests go from the host check
 * through the asset index in one call. Pictures take two steps, `picture_path` and then
 * `answer_picture`, so that only the second, which reads the file, has to leave the main thread.
 */
#include "host/assets/scheme_answers.h"

#include <glib.h>

#include <optional>

#include "files/image_files.h"
#include "glib_ptr.h"

namespace quillory {
namespace {

SchemeAnswer not_found(std::string message) {
  return SchemeAnswer::error(SchemeAnswer::Kind::kNotFound, std::move(message));
}

// `policy` is stored as a bare pointer, so it must outlive the answer; both callers pass a
// constant from the header.
SchemeAnswer data(std::string bytes, std::string content_type, const char* policy, bool cacheable) {
  return {SchemeAnswer::Kind::kData, {}, std::move(bytes), std::move(content_type), policy, cacheable};
}

// The path a request on one of the app's schemes names, when its host is the
// app's own; the path stays percent-encoded.
std::optional<std::string> own_path(std::string_view uri) {
  // The flag keeps the path encoded, so that it is decoded exactly once, by the caller's own
  // decoder.
  const GUriPtr parsed(g_uri_parse(std::string(uri).c_str(), G_URI_FLAGS_ENCODED, nullptr));
  // `g_strcmp0` accepts null, so a URI without a host is simply refused.
  if (!parsed || g_strcmp0(g_uri_get_host(parsed.get()), "localhost") != 0) return std::nullopt;
  return g_uri_get_path(parsed.get());
}

}  // namespace

SchemeAnswer answer_interface_request(const AssetIndex& assets, std::string_view uri) {
  const std::optional<std::string> raw_path = own_path(uri);
  if (!raw_path) return not_found("unknown host");
  Result<Asset> asset = assets.serve(*raw_path);
  if (!asset.ok()) return not_found(asset.error());
  Asset served = std::move(asset).value();
  return data(std::move(served.bytes), std::move(served.content_type), kContentSecurityPolicy, true);
}

std::variant<std::string, SchemeAnswer> picture_path(std::string_view uri) {
  const std::optional<std::string> raw_path = own_path(uri);
  // A refused host and an escaped NUL, for which GLib returns null, both end in the same refusal.
  // Unlike `percent_decode`, this keeps bytes that are not UTF-8, since replacing them would name
  // a different file.
  const GMemPtr<char> path(raw_path ? g_uri_unescape_string(raw_path->c_str(), nullptr) : nullptr);
  if (!path) return not_found("not an image");
  return std::string(path.get());
}

SchemeAnswer answer_picture(const std::string& path) {
  Result<ImageFile> image = read_shown_picture(path);
  if (!image.ok()) return not_found(image.error());
  ImageFile file = std::move(image).value();
  return data(std::move(file.bytes), std::move(file.content_type), kImagePolicy, false);
}

}  // namespace quillory
