/*
 * Shows the dialogs with GTK without blocking: a method builds its dialog, connects a response
 * handler that owns a heap copy of the callback, shows the dialog and returns, and the answer
 * comes later from the GTK main loop. File dialogs go through on_chooser_response, which releases
 * the chooser, and messages and choices through on_message_response, which destroys the dialog.
 * The options are read before the method returns, so the callbacks copy what they need from them.
 */
#include "host/dialogs/gtk_dialog_presenter.h"

#include <filesystem>

#include "glib_ptr.h"
#include "host/callback_guard.h"
#include "text/utf8.h"

namespace quillory {
namespace {

using Paths = std::vector<std::string>;
using PathsDone = std::function<void(Paths)>;

void free_filenames(GSList* files) { g_slist_free_full(files, g_free); }

// A new filter has a floating reference, which the chooser takes over, so nothing is freed here.
// An empty list adds no filter and leaves every file visible.
void add_filters(GtkFileChooser* chooser, const std::vector<DialogFilter>& filters) {
  for (const DialogFilter& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const std::string& extension : f.extensions)
      gtk_file_filter_add_pattern(filter, extension_pattern(extension).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// The caller owns the chooser returned. A native chooser is not a widget and is not freed with its
// parent, so it has to be passed to on_chooser_response, whose handler gives up the reference.
GtkFileChooserNative* new_chooser(GtkWindow* parent, GtkFileChooserAction action, const FileDialogOptions& options,
                                  const char* default_title, const char* accept_label) {
  const std::string title = options.title.empty() ? default_title : options.title;
  GtkFileChooserNative* native = gtk_file_chooser_native_new(title.c_str(), parent, action, accept_label, "_Cancel");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  add_filters(GTK_FILE_CHOOSER(native), options.filters);
  return native;
}

// Connects the chooser's answer; the chooser is released once it answered.
void on_chooser_response(GtkFileChooserNative* native, PathsDone done) {
  g_signal_connect_data(
      native, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) noexcept {
        // Moved to the stack, so the callback no longer depends on data that is freed with the
        // chooser.
        PathsDone answer = std::move(*static_cast<PathsDone*>(data));
        if (!answer) return;
        // The chooser was made for this one answer.
        const GObjectPtr<GtkNativeDialog> chooser(dialog);
        // The handler is noexcept and called from C, so an exception that left it would end the
        // program.
        guarded("answering a file dialog", [&] {
          Paths paths;
          // Any response but accept leaves `paths` empty, which stands for cancelled.
          if (response == GTK_RESPONSE_ACCEPT) {
            // GTK hands over the list and the strings in it, so both have to be freed.
            const GPtr<GSList, free_filenames> files(gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog)));
            // GTK gives file names in the file system's encoding, which need not be UTF-8.
            for (GSList* it = files.get(); it; it = it->next)
              paths.push_back(to_utf8_lossy(static_cast<const char*>(it->data)));
          }
          answer(std::move(paths));
        });
      }),
      new PathsDone(std::move(done)), [](gpointer data, GClosure*) noexcept { delete static_cast<PathsDone*>(data); },
      GConnectFlags{});
}

// A path that cannot be examined counts as no folder instead of throwing.
bool is_folder(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_directory(path, ignored);
}

GtkMessageType message_type(MessageKind kind) {
  if (kind == MessageKind::warning) return GTK_MESSAGE_WARNING;
  if (kind == MessageKind::error) return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

// Shows `dialog` and hands its response to `answer` once, then destroys it.
void on_message_response(GtkWidget* dialog, std::function<void(gint)> answer) {
  using Done = std::function<void(gint)>;
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* self, gint response, gpointer data) noexcept {
        // Destroying the dialog frees `data`: take the answer out first.
        Done done = std::move(*static_cast<Done*>(data));
        // Destroyed before the answer runs, so an answer that opens another dialog does not find
        // this modal one still up.
        gtk_widget_destroy(GTK_WIDGET(self));
        if (done) guarded("answering a message dialog", [&] { done(response); });
      }),
      new Done(std::move(answer)), [](gpointer data, GClosure*) noexcept { delete static_cast<Done*>(data); },
      GConnectFlags{});
  gtk_widget_show(dialog);
}

}  // namespace

void GtkDialogPresenter::choose_files(const FileDialogOptions& options, PathsDone done) {
  GtkFileChooserNative* native =
      new_chooser(parent_(), options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
                  options, options.directory ? "Open Folder" : "Open File", "_Open");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  if (options.default_path) {
    const std::filesystem::path start(*options.default_path);
    // A folder that exists is where the dialog starts; anything else is taken as a file to
    // preselect.
    if (is_folder(start)) {
      gtk_file_chooser_set_current_folder(chooser, start.c_str());
    } else {
      gtk_file_chooser_set_filename(chooser, start.c_str());
    }
  }
  // Connected before the dialog is shown, so that no answer can be missed.
  on_chooser_response(native, std::move(done));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

void GtkDialogPresenter::choose_save_path(const FileDialogOptions& options,
                                          std::function<void(std::optional<std::string>)> done) {
  GtkFileChooserNative* native = new_chooser(parent_(), GTK_FILE_CHOOSER_ACTION_SAVE, options, "Save File", "_Save");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (options.default_path) {
    const std::filesystem::path start(*options.default_path);
    if (is_folder(start)) {
      gtk_file_chooser_set_current_folder(chooser, start.c_str());
    } else {
      // The proposed file need not exist yet, so folder and name are set apart:
      // `/docs/Untitled.md` starts in `/docs` with `Untitled.md` in the name field. When the
      // folder does not exist either, just the name is offered.
      if (is_folder(start.parent_path())) gtk_file_chooser_set_current_folder(chooser, start.parent_path().c_str());
      gtk_file_chooser_set_current_name(chooser, start.filename().c_str());
    }
  }
  // A save has one target, so the list is reduced to its first path, or to nothing when it is
  // empty.
  on_chooser_response(native, [done = std::move(done)](Paths paths) {
    done(paths.empty() ? std::nullopt : std::optional<std::string>(paths.front()));
  });
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

void GtkDialogPresenter::show_message(const MessageDialogOptions& options, std::function<void(bool)> done) {
  GtkButtonsType buttons = GTK_BUTTONS_OK;
  if (options.buttons == MessageButtons::ok_cancel) buttons = GTK_BUTTONS_OK_CANCEL;
  if (options.buttons == MessageButtons::yes_no) buttons = GTK_BUTTONS_YES_NO;

  // The text is passed through "%s", so a percent sign in the message is not read as a format.
  GtkWidget* dialog =
      gtk_message_dialog_new(parent_(), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             message_type(options.kind), buttons, "%s", options.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), options.title.c_str());
  on_message_response(dialog, [done = std::move(done)](gint response) {
    // No, Cancel and closing the dialog all come out as false.
    done(response == GTK_RESPONSE_YES || response == GTK_RESPONSE_OK);
  });
}

void GtkDialogPresenter::ask_choice(const ChoiceDialogOptions& options,
                                    std::function<void(std::optional<std::size_t>)> done) {
  GtkWidget* dialog =
      gtk_message_dialog_new(parent_(), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             message_type(options.kind), GTK_BUTTONS_NONE, "%s", options.message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), options.title.c_str());
  // Each button answers its index; Escape and the close button answer a
  // negative response of GTK's own, which means dismissed.
  for (std::size_t i = 0; i < options.buttons.size(); ++i) {
    GtkWidget* button = gtk_dialog_add_button(GTK_DIALOG(dialog), options.buttons[i].c_str(), static_cast<gint>(i));
    // gtk_dialog_add_button takes an underscore as a mnemonic mark. The labels are the caller's
    // own text, so one like `my_file` has to keep its underscore.
    gtk_button_set_use_underline(GTK_BUTTON(button), FALSE);
  }
  // Response 0 is the first button, which Enter then activates.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
  const std::size_t count = options.buttons.size();
  on_message_response(dialog, [done = std::move(done), count](gint response) {
    // With three buttons, 0 to 2 are choices, while the -4 GTK sends for the close button is a
    // dismissal.
    if (response >= 0 && static_cast<std::size_t>(response) < count) {
      done(static_cast<std::size_t>(response));
    } else {
      done(std::nullopt);
    }
  });
}

}  // namespace quillory
