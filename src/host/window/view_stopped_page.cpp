/*
 * Builds the window title and the complete HTML page shown after the web process ends, both around
 * the same notice text so that they agree. These functions only return strings; WebviewHost loads
 * the page and sets the title once that load finishes.
 */
#include "host/window/view_stopped_page.h"

#include "identity.h"
#include "markdown/html_escape.h"

namespace quillory {

std::string view_stopped_title() { return std::string(kViewStoppedText) + " - " + std::string(identity::kProductName); }

std::string view_stopped_page(std::string_view reload_url) {
  std::string page = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Quillory</title>
<style>
  :root { color-scheme: light dark; font-family: system-ui, sans-serif; }
  body { margin: 0; height: 100vh; display: flex; align-items: center; justify-content: center; }
  .notice { display: flex; flex-direction: column; align-items: center; gap: 16px; font-size: 15px; }
  a { padding: 6px 18px; border-radius: 6px; background: #2563eb; color: #fff; text-decoration: none; }
  a:focus { outline: 2px solid #93c5fd; outline-offset: 2px; }
</style></head>
<body><div class="notice" role="alert"><p id="view-stopped">)";
  page += kViewStoppedText;
  page += R"(</p><a id="view-reload" autofocus href=")";
  // The URL lands inside a double-quoted attribute, so a quote in it must not end the href early.
  markdown::append_escaped_attribute(reload_url, page);
  page += R"(">)";
  page += kReloadLabel;
  page += "</a></div></body></html>\n";
  return page;
}

}  // namespace quillory
