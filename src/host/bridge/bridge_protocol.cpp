/*
 * Prepares and reads the text that crosses between the page and the host. One part turns text into
 * JavaScript literals, another pulls the command name out of a request with a streaming parser
 * that gives up as soon as the answer is known, and the last assembles the relay script, quoting
 * its names with the first. Nothing here keeps state between calls.
 */
#include "host/bridge/bridge_protocol.h"

#include "error_code.h"

namespace quillory {

// The result includes its own double quotes. Bytes that are not valid UTF-8 become U+FFFD instead
// of making dump throw.
std::string js_string_literal(std::string_view text) {
  // ensure_ascii escapes every non-ASCII character, which covers the line
  // separators U+2028/U+2029; "<" is escaped so "</script>" cannot appear.
  const std::string quoted =
      nlohmann::json(std::string(text)).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(quoted.size());
  for (char c : quoted) {
    if (c == '<') {
      out += "\\u003c";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

namespace {

// Reads events up to the top level's "cmd" value, then stops the parser.
class CommandNameReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::string name;

  bool null() override { return scalar(); }
  bool boolean(bool) override { return scalar(); }
  bool number_integer(number_integer_t) override { return scalar(); }
  bool number_unsigned(number_unsigned_t) override { return scalar(); }
  bool number_float(number_float_t, const string_t&) override { return scalar(); }
  bool binary(binary_t&) override { return scalar(); }
  bool string(string_t& value) override {
    if (at_command()) {
      name = value;
      // False stops the parser here, so the arguments behind the name are not read.
      return false;
    }
    return true;
  }
  bool start_object(std::size_t) override {
    if (at_command()) return false;
    ++depth_;
    is_command_key_ = false;
    return true;
  }
  // A request is an object; arrays only matter as values, which are skipped.
  bool start_array(std::size_t) override {
    // Refusing a top-level array means that depth 1 is always the inside of the request object.
    if (depth_ == 0 || at_command()) return false;
    ++depth_;
    return true;
  }
  bool end_object() override { return leave(); }
  bool end_array() override { return leave(); }
  bool key(string_t& value) override {
    // Only a key of the request itself counts: in {"args":{"cmd":"x"}} the inner key arrives at
    // depth 2 and is passed over.
    is_command_key_ = depth_ == 1 && value == "cmd";
    return true;
  }
  // Broken text ends the search without an exception; the name stays empty if the break comes
  // before it.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool at_command() const { return depth_ == 1 && is_command_key_; }
  // Any value other than a string where the command belongs ends the search.
  bool scalar() { return depth_ > 0 && !at_command(); }
  // Past the request's own end there is nothing more to find.
  bool leave() {
    --depth_;
    is_command_key_ = false;
    return depth_ > 0;
  }

  // Objects and arrays open at this point: 0 outside the request, 1 directly inside it.
  int depth_ = 0;
  bool is_command_key_ = false;
};

}  // namespace

std::string request_command_name(std::string_view request) {
  CommandNameReader reader;
  // The returned flag is ignored, since a successful search also ends by stopping the parser. With
  // two "cmd" keys the first one wins.
  nlohmann::json::sax_parse(request, &reader);
  return reader.name;
}

std::string relay_script() {
  using namespace bridge_protocol;
  // kHandler is pasted in bare as a property name, so it must be a valid JavaScript identifier.
  // The script's head pattern takes at most 15 digits, which Number holds exactly, and needs at
  // most 6 + 15 + 1 = 22 characters, within the 24 sliced off. A string answer is joined into the
  // reply unparsed, so the host must resolve with valid JSON text.
  return std::string(R"JS((() => {
  const handler = window.webkit.messageHandlers.)JS") +
         kHandler + R"JS(;
  const REQUEST = )JS" +
         js_string_literal(kRequestName) +
         R"JS(;
  const REPLY = )JS" +
         js_string_literal(kReplyName) +
         R"JS(;
  const FAILED = )JS" +
         js_string_literal(error_code_name(ErrorCode::kFailed)) +
         R"JS(;
  const reply = (detail) => document.dispatchEvent(new CustomEvent(REPLY, { detail }));
  document.addEventListener(REQUEST, (event) => {
    const text = event.detail;
    if (typeof text !== "string") return;
    // The page writes the id first; reading it from the head spares parsing
    // a long document's text here. The host parses and checks the whole call.
    const head = /^\{"id":(\d{1,15}),/.exec(text.slice(0, 24));
    let id;
    if (head) {
      id = Number(head[1]);
    } else {
      try {
        id = JSON.parse(text).id;
      } catch {
        return;
      }
    }
    // The host answers with the value's JSON text, or a failure {code, message};
    // a rejection is the engine's own, which has no code.
    handler.postMessage(text).then(
      (answer) =>
        reply(typeof answer === "string"
          ? '{"id":' + JSON.stringify(id) + ',"ok":true,"value":' + answer + "}"
          : JSON.stringify({ id, ok: false, value: answer.message, code: answer.code })),
      (error) => reply(JSON.stringify({
        id, ok: false, value: String(error && error.message !== undefined ? error.message : error), code: FAILED,
      })),
    );
  });

  // Links meant for another window (target _blank, or Ctrl/Shift held) to a
  // web, mail or phone address open in the system's handler. Runs after the
  // page's own handlers, and leaves clicks they handled alone.
  const EXTERNAL = ["http:", "https:", "mailto:", "tel:"];
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find((el) => el instanceof Element && el.localName === "a");
    if (!link) return;
    const raw = typeof link.href === "string" ? link.href : link.href && link.href.baseVal;
    if (!raw) return;
    const target = link.getAttribute("target");
    if (target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(raw, document.baseURI);
    } catch {
      return;
    }
    if (!EXTERNAL.includes(url.protocol)) return;
    event.preventDefault();
    handler.postMessage(JSON.stringify({ id: 0, cmd: "plugin:opener|open_url", args: { url: url.href } })).catch(() => {});
  });
})();
)JS";
}

}  // namespace quillory
