// The native menu of the page's text fields. A right-click the page lets
// through (it keeps the webview's menu away from everything but text fields)
// reaches WebKit, whose own menu is cut down here to: the spelling
// suggestions for a misspelled word, "Add to Dictionary" and "Ignore Word",
// then Cut, Copy and Paste. WebKit pops it up at the pointer and carries
// out its items on the field. Outside an editable element no menu shows.
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "glib_ptr.h"

namespace quillory {

// One entry of the text-field menu: one of WebKit's items kept as it came
// (`kept` is its index among the items offered), or a new item of
// `action` labelled `label` (null: WebKit's own label).
struct TextFieldMenuEntry {
  WebKitContextMenuAction action;
  int kept = -1;
  const char* label = nullptr;

  // Labels are compared as text: two equal literals need not share an address.
  bool operator==(const TextFieldMenuEntry& other) const {
    const auto text = [](const char* s) { return s ? std::optional<std::string_view>(s) : std::nullopt; };
    return action == other.action && kept == other.kept && text(label) == text(other.label);
  }
};

// The menu for a text field, from the actions of the items WebKit offers
// for the right-click.
std::vector<TextFieldMenuEntry> text_field_menu(std::span<const WebKitContextMenuAction> offered);

// Gives `view` the text-field menu. The connection lives as long as
// `signals`. GTK main thread only.
void attach_text_field_menu(WebKitWebView* view, SignalConnections& signals);

}  // namespace quillory
