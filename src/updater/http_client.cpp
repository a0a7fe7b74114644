/*
 * Fetches a resource over https with libsoup and hands the answer to callbacks piece by piece.
 * http_get checks the address, opens a trust store and a session, then sends one request per hop
 * until an answer is not a redirect it can follow. The head of that last answer goes to the sink
 * first, which decides whether the body is read at all. http_get_text builds on this with a sink
 * that gathers the body into a string up to a limit.
 */
#include "updater/http_client.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>

#include "glib_ptr.h"
#include "identity.h"
#include "updater/texts.h"

namespace quillory::updater {
namespace {

// Used when neither SSL_CERT_FILE nor the TLS backend names a trust store.
constexpr const char* kFallbackBundle = "/etc/ssl/certs/ca-certificates.crt";
// A stalled server must not hold the dialog forever.
constexpr guint kTimeoutSeconds = 60;

// The caller owns the returned reference. An empty SSL_CERT_FILE counts as unset. A file named
// there that cannot be loaded is an error, with no fall back to the system's store, so a mistyped
// path shows up instead of being ignored.
GTlsDatabase* open_trust_database(GError** error) {
  const char* file = std::getenv("SSL_CERT_FILE");
  if (file != nullptr && *file != '\0') return g_tls_file_database_new(file, error);
  if (GTlsDatabase* db = g_tls_backend_get_default_database(g_tls_backend_get_default())) return db;
  return g_tls_file_database_new(kFallbackBundle, error);
}

// How many redirects one request follows; each hop is checked like the
// first address.
constexpr int kMaxRedirects = 5;

// Other 3xx statuses, such as 304, are not followed and reach the caller as the final answer.
bool is_redirect(guint status) {
  return status == SOUP_STATUS_MOVED_PERMANENTLY || status == SOUP_STATUS_FOUND || status == SOUP_STATUS_SEE_OTHER ||
         status == SOUP_STATUS_TEMPORARY_REDIRECT || status == SOUP_STATUS_PERMANENT_REDIRECT;
}

// The address a redirect points at, resolved against the one it answered.
std::optional<std::string> redirect_target(SoupMessage* message) {
  const char* location = soup_message_headers_get_one(soup_message_get_response_headers(message), "Location");
  if (location == nullptr) return std::nullopt;
  const GUriPtr target(g_uri_parse_relative(soup_message_get_uri(message), location,
                                            static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr));
  if (target == nullptr) return std::nullopt;
  const GMemPtr<char> text(g_uri_to_string(target.get()));
  return std::string(text.get());
}

}  // namespace

bool is_https(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  // The bare scheme is refused: at least one character must follow its eight.
  if (url.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    if (g_ascii_tolower(url[i]) != kScheme[i]) return false;
  }
  return true;
}

Result<HttpHead> http_get(const std::string& url, std::string_view accept, const HttpSink& sink) {
  if (!is_https(url)) return Error{"Refused to fetch " + url + ": not an https address"};

  GError* raw_error = nullptr;
  GObjectPtr<GTlsDatabase> trust(open_trust_database(&raw_error));
  if (!trust) {
    GErrorPtr error(raw_error);
    return Error{"Failed to load the trusted certificates: " + std::string(error->message)};
  }
  const std::string user_agent = std::string(identity::kProductName) + "/" + std::string(identity::kVersion);
  GObjectPtr<SoupSession> session(
      SOUP_SESSION(g_object_new(SOUP_TYPE_SESSION, "tls-database", trust.get(), "timeout", kTimeoutSeconds,
                                "user-agent", user_agent.c_str(), nullptr)));
  // Redirects are followed here rather than by the session, so that each
  // address is checked before anything is sent to it: a plain-HTTP one
  // would carry the request in the clear.
  GObjectPtr<GCancellable> cancellable(g_cancellable_new());
  GObjectPtr<SoupMessage> message;
  GObjectPtr<GInputStream> body;
  std::string current = url;
  for (int hops = 0;; ++hops) {
    message.reset(soup_message_new("GET", current.c_str()));
    if (!message) return Error{"Invalid address " + current};
    soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
    soup_message_headers_replace(soup_message_get_request_headers(message.get()), "Accept",
                                 std::string(accept).c_str());
    // Returns once the headers are in; the body is still to be read from the stream. raw_error can
    // be shared by all hops because every failure returns at once, which leaves it null for the
    // next call.
    body.reset(soup_session_send(session.get(), message.get(), cancellable.get(), &raw_error));
    if (!body) {
      GErrorPtr error(raw_error);
      return Error{"Request to " + current + " failed: " + std::string(error->message)};
    }
    if (!is_redirect(soup_message_get_status(message.get()))) break;
    const std::optional<std::string> target = redirect_target(message.get());
    if (!target) break;
    g_input_stream_close(body.get(), nullptr, nullptr);
    if (!is_https(*target)) return Error{text::insecure_redirect(current, *target)};
    // hops counts the redirects already followed. With a maximum of 5, the sixth request is still
    // sent, and a redirect in its answer fails here.
    if (hops == kMaxRedirects) return Error{text::too_many_redirects(url, kMaxRedirects)};
    current = *target;
  }

  HttpHead head;
  head.status = soup_message_get_status(message.get());
  SoupMessageHeaders* headers = soup_message_get_response_headers(message.get());
  // libsoup gives a length of 0 when the header is absent, so the encoding is tested first. A
  // chunked answer leaves the length empty rather than zero.
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
    head.content_length = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
  }
  // A sink that declines the body still gets a successful result.
  if (!sink.on_head(head)) {
    g_input_stream_close(body.get(), nullptr, nullptr);
    return head;
  }

  std::array<char, 64 * 1024> buffer;
  while (true) {
    gssize n = g_input_stream_read(body.get(), buffer.data(), buffer.size(), cancellable.get(), &raw_error);
    if (n < 0) {
      GErrorPtr error(raw_error);
      return Error{"Reading the answer of " + url + " failed: " + std::string(error->message)};
    }
    if (n == 0) break;
    auto accepted = sink.on_chunk(std::string_view(buffer.data(), static_cast<size_t>(n)));
    if (!accepted) return Error{accepted.error()};
  }
  g_input_stream_close(body.get(), nullptr, nullptr);
  return head;
}

Result<HttpText> http_get_text(const std::string& url, std::string_view accept, std::size_t limit) {
  HttpText text;
  HttpSink sink{
      .on_head = [](const HttpHead&) { return true; },
      .on_chunk = [&](std::string_view chunk) -> Result<bool> {
        // Tested before appending, so the body never grows past the limit. With a limit of 10 and
        // 8 bytes held, a chunk of 2 fits and one of 3 fails the whole request.
        if (text.body.size() + chunk.size() > limit) {
          return Error{"The answer of " + url + " is larger than " + std::to_string(limit) + " bytes"};
        }
        text.body.append(chunk);
        return true;
      },
  };
  // The body of an error page is collected too, so callers must look at head.status.
  auto head = http_get(url, accept, sink);
  if (!head) return Error{head.error()};
  text.head = head.value();
  return text;
}

}  // namespace quillory::updater
