/*
 * Builds the JavaScript side of the bridge. One function turns text into a string literal fit for
 * a script; the other uses it to assemble the relay that passes the page's request events to the
 * native handler and sends replies back as events.
 */
#include "host/bridge_protocol.h"

namespace quillory {

// The result includes its surrounding quotes, so callers paste it in bare: a"b becomes "a\"b".
// Invalid UTF-8 is replaced rather than making dump throw.
std::string js_string_literal(std::string_view text) {
  // ensure_ascii escapes every non-ASCII character, which covers the line
  // separators U+2028/U+2029; "<" is escaped so "</script>" cannot appear.
  const std::string quoted =
      nlohmann::json(std::string(text)).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(quoted.size());
  for (char c : quoted) {
    // JSON punctuation has no "<", so one can only stand inside the string, where the escape reads
    // back as the same character.
    if (c == '<') {
      out += "\\u003c";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// The relay parses a request only for its id and forwards the text unchanged; text that does not
// parse gets no reply. A successful value is spliced in as it is, so the native side must answer
// with JSON text, while an error is encoded here. Link clicks post straight to the handler with id
// 0 and raise no reply event.
std::string relay_script() {
  using namespace bridge_protocol;
  // The handler's name is pasted as a property name, so it must be a valid JavaScript identifier;
  // the event names go in as literals.
  return std::string(R"JS((() => {
  const handler = window.webkit.messageHandlers.)JS") +
         kHandler + R"JS(;
  const REQUEST = )JS" + js_string_literal(kRequestName) +
         R"JS(;
  const REPLY = )JS" + js_string_literal(kReplyName) +
         R"JS(;
  const reply = (detail) => document.dispatchEvent(new CustomEvent(REPLY, { detail }));
  document.addEventListener(REQUEST, (event) => {
    const text = event.detail;
    if (typeof text !== "string") return;
    let id;
    try {
      id = JSON.parse(text).id;
    } catch {
      return;
    }
    handler.postMessage(text).then(
      (value) => reply('{"id":' + JSON.stringify(id) + ',"ok":true,"value":' + value + "}"),
      (error) => reply(JSON.stringify({ id, ok: false, value: String(error && error.message !== undefined ? error.message : error) })),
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
