// What the app's own schemes answer, apart from WebKit: the interface's
// files on app://localhost and the preview's pictures on
// local-image://localhost. Each request gets one answer, data or an error;
// the WebKit glue only turns it into a response.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "host/assets/asset_index.h"

namespace quillory {

// Scripts come only from the app's own files; a document's markup may show
// images from anywhere but can never load or run code or frames.
inline constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob: https: http: local-image:; font-src 'self' data:; connect-src 'self'; "
    "frame-src 'none'; child-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'";

// A picture is shown, never run: an SVG answered here may load nothing and
// run no script even if something were to open it as a page.
inline constexpr const char* kImagePolicy = "default-src 'none'; style-src 'unsafe-inline'; img-src data:; sandbox";

struct SchemeAnswer {
  enum class Kind {
    kData,      // `bytes` of `content_type`, sent with `policy`
    kNotFound,  // an error: nothing to answer there (`message` says why)
    kFailed,    // an error: reading it failed (`message` says why)
  };
  Kind kind = Kind::kNotFound;
  std::string message;
  std::string bytes;
  std::string content_type;
  const char* policy = nullptr;
  bool cacheable = false;  // a picture changed on disk is read again at the next render

  // An error answer: kNotFound or kFailed.
  static SchemeAnswer error(Kind kind, std::string message) {
    SchemeAnswer answer;
    answer.kind = kind;
    answer.message = std::move(message);
    return answer;
  }
};

// The interface's file that `uri` names. Only the app's own host is
// served; anything else is an error, never a file of the interface under
// another origin.
SchemeAnswer answer_interface_request(const AssetIndex& assets, std::string_view uri);

// The absolute path of the picture that `uri` names, or the answer that
// refuses it.
std::variant<std::string, SchemeAnswer> picture_path(std::string_view uri);

// Reads the picture at `path`: blocks, so it runs off the main thread.
// Whether it is a picture is decided by its bytes (image_files.h), so no
// other file can be read here; one with too many pixels to show is
// answered with a placeholder naming its size.
SchemeAnswer answer_picture(const std::string& path);

}  // namespace quillory
