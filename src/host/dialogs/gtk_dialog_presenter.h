// The dialogs as GTK shows them: file choosers (through GtkFileChooserNative,
// so a desktop portal is used where GTK is told to) and message dialogs, each
// modal to the main window and answered from its "response" signal.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "host/dialogs/dialog_service.h"

namespace quillory {

class GtkDialogPresenter : public DialogPresenter {
 public:
  // `parent` yields the main window, or null before it exists.
  explicit GtkDialogPresenter(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}

  void choose_files(const FileDialogOptions& options, std::function<void(std::vector<std::string>)> done) override;
  void choose_save_path(const FileDialogOptions& options,
                        std::function<void(std::optional<std::string>)> done) override;
  void show_message(const MessageDialogOptions& options, std::function<void(bool)> done) override;
  void ask_choice(const ChoiceDialogOptions& options, std::function<void(std::optional<std::size_t>)> done) override;

 private:
  std::function<GtkWindow*()> parent_;
};

}  // namespace quillory
