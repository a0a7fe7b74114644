// The dialog service: the native open and save dialogs, the yes/no and
// OK/Cancel questions, the question with buttons of the caller's own and the
// message box, reached as "plugin:dialog|open", "save", "ask", "confirm",
// "choose" and "message". The service reads the page's
// options and answers with what the user chose; a DialogPresenter shows the
// dialogs (GTK in the app, scripted in end-to-end runs, a fake in tests).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/bridge/route_table.h"

namespace quillory {

struct DialogFilter {
  std::string name;                     // shown in the dialog, e.g. "Markdown & Text"
  std::vector<std::string> extensions;  // without the dot, e.g. "md"
};

struct FileDialogOptions {
  std::string title;                        // empty: the presenter's own
  std::vector<DialogFilter> filters;        // empty: every file
  std::optional<std::string> default_path;  // a folder to start in, or a file to preselect or name
  bool multiple = false;                    // open only: several files may be chosen
  bool directory = false;                   // open only: folders are chosen instead of files
};

enum class MessageKind { info, warning, error };
enum class MessageButtons { ok, ok_cancel, yes_no };

struct MessageDialogOptions {
  std::string message;
  std::string title;
  MessageKind kind = MessageKind::info;
  MessageButtons buttons = MessageButtons::ok;
};

struct ChoiceDialogOptions {
  std::string message;
  std::string title;
  MessageKind kind = MessageKind::info;
  std::vector<std::string> buttons;  // labels, left to right, the first the default; at least one
};

// Shows dialogs modal to the main window. Every operation returns at once
// and calls `done` exactly once, on the GTK main thread, when the user has
// answered.
class DialogPresenter {
 public:
  virtual ~DialogPresenter() = default;
  // The chosen paths; empty when cancelled.
  virtual void choose_files(const FileDialogOptions& options, std::function<void(std::vector<std::string>)> done) = 0;
  // The chosen path; nothing when cancelled.
  virtual void choose_save_path(const FileDialogOptions& options,
                                std::function<void(std::optional<std::string>)> done) = 0;
  // True for Yes or OK.
  virtual void show_message(const MessageDialogOptions& options, std::function<void(bool)> done) = 0;
  // The index of the chosen button; nothing when the dialog was dismissed
  // (Escape or the window's close button).
  virtual void ask_choice(const ChoiceDialogOptions& options, std::function<void(std::optional<std::size_t>)> done) = 0;
};

// A file-name pattern matching `extension` in any letter case
// ("md" -> "*.[mM][dD]"), so README.MD is offered like readme.md.
std::string extension_pattern(std::string_view extension);

// Registers the six operations. `presenter` must outlive the registry.
void register_dialog_service(RouteTable& services, DialogPresenter& presenter);

}  // namespace quillory
