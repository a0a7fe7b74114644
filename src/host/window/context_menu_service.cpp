/*
 * Rebuilds the popup menu at the moment WebKit is about to show it. attach_text_field_menu hooks
 * the view's context-menu signal; the handler reads the stock action of each offered item, lets
 * text_field_menu decide the new list from those actions alone, then empties the menu and refills
 * it from the entries. The decision touches no menu objects, so it can run without a view.
 */
#include "host/window/context_menu_service.h"

#include "host/callback_guard.h"

namespace quillory {
namespace {

constexpr const char* kAddToDictionary = "Add to Dictionary";
constexpr const char* kIgnoreWord = "Ignore Word";

bool is_suggestion(WebKitContextMenuAction action) {
  return action == WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS || action == WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND;
}

// Reshapes WebKit's menu for a text field; outside an editable element no
// menu shows.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit,
                         gpointer) noexcept {
  if (!webkit_hit_test_result_context_is_editable(hit)) return TRUE;
  // A menu that cannot be reshaped is not shown: WebKit's full menu offers
  // navigation and the inspector, which the app has no use for.
  return guarded("building the text field menu", gboolean(TRUE), [&]() -> gboolean {
    std::vector<GObjectPtr<WebKitContextMenuItem>> items;
    std::vector<WebKitContextMenuAction> offered;
    for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next) {
      auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
      // The extra reference keeps the item alive when remove_all below drops the menu's own. Both
      // vectors grow together, so an index into offered also finds its item here.
      items.emplace_back(WEBKIT_CONTEXT_MENU_ITEM(g_object_ref(item)));
      offered.push_back(webkit_context_menu_item_get_stock_action(item));
    }
    const std::vector<TextFieldMenuEntry> entries = text_field_menu(offered);
    webkit_context_menu_remove_all(menu);
    for (const TextFieldMenuEntry& entry : entries) {
      // Tested first because a kept entry carries an action too and would otherwise be built anew,
      // losing the suggested word it came with.
      if (entry.kept >= 0) {
        webkit_context_menu_append(menu, items[static_cast<std::size_t>(entry.kept)].get());
      } else if (entry.action == WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION) {
        webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
      } else if (entry.label) {
        webkit_context_menu_append(
            menu, webkit_context_menu_item_new_from_stock_action_with_label(entry.action, entry.label));
      } else {
        webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(entry.action));
      }
    }
    return FALSE;
  });
}

}  // namespace

std::vector<TextFieldMenuEntry> text_field_menu(std::span<const WebKitContextMenuAction> offered) {
  std::vector<TextFieldMenuEntry> entries;
  bool misspelled = false;
  for (std::size_t i = 0; i < offered.size(); ++i) {
    const WebKitContextMenuAction action = offered[i];
    if (is_suggestion(action)) entries.push_back({action, static_cast<int>(i)});
    // An offer of Ignore or Learn counts as a misspelling even without a guess. For guess, guess,
    // ignore, cut the result is kept 0, kept 1, Add to Dictionary, Ignore Word, a separator, then
    // Cut, Copy, Paste.
    misspelled = misspelled || is_suggestion(action) || action == WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING ||
                 action == WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING;
  }
  if (misspelled) {
    entries.push_back({WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, -1, kAddToDictionary});
    entries.push_back({WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, -1, kIgnoreWord});
    entries.push_back({WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION});
  }
  for (WebKitContextMenuAction action :
       {WEBKIT_CONTEXT_MENU_ACTION_CUT, WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_PASTE}) {
    entries.push_back({action});
  }
  return entries;
}

void attach_text_field_menu(WebKitWebView* view, SignalConnections& signals) {
  signals.connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace quillory
