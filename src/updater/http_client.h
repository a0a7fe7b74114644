// HTTPS GET requests for the updater, over libsoup. Only https addresses are
// fetched: up to five redirects are followed, each to an https address, and
// one to any other address fails the request; servers are trusted through the certificate
// bundle named by SSL_CERT_FILE, else the system's store, else the Debian
// bundle. Blocking: call it off the interface thread. Not shared between
// threads: each call opens its own session.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace quillory::updater {

struct HttpHead {
  unsigned status = 0;
  std::optional<std::uint64_t> content_length;  // only when the server sent one
};

struct HttpSink {
  // Called once when the headers are in. Returning false skips the body.
  std::function<bool(const HttpHead&)> on_head;
  // Called for each piece of the body. Returning an error ends the request
  // with that error.
  std::function<Result<bool>(std::string_view)> on_chunk;
};

bool is_https(std::string_view url);

// Sends a GET with the given Accept header. Fails on network and TLS errors
// (and on an error from the sink); any HTTP status is a success here.
Result<HttpHead> http_get(const std::string& url, std::string_view accept, const HttpSink& sink);

// Collects a body of at most `limit` bytes.
struct HttpText {
  HttpHead head;
  std::string body;
};
Result<HttpText> http_get_text(const std::string& url, std::string_view accept, std::size_t limit);

}  // namespace quillory::updater
