/*
 * Takes one print from the dialog to the printer by passing a heap-allocated PaperJob from
 * callback to callback. print_with_dialog fills the job and gives it to the response signal,
 * on_response adds the user's choices, lay_out has the PDF written into a temporary folder, and
 * send passes that file on, with on_sent hearing the result. Between these steps the job travels
 * as a raw pointer. finish takes it back, deletes it and reports the outcome, so the job must not
 * be touched after that call.
 */
#include "host/export/print_dialog.h"

#include <gtk/gtkunixprint.h>

#include <filesystem>
#include <memory>

#include "glib_ptr.h"
#include "host/callback_guard.h"
#include "identity.h"

namespace quillory {
namespace {

// One print between the dialog's answer and the printer's: what the dialog
// chose, and the folder holding the printed file.
struct PaperJob {
  std::string html;
  std::vector<PrintedLink> links;
  OffMain* workers = nullptr;
  GPtr<WebKitUserContentFilter, webkit_user_content_filter_unref> refusal;
  PagedDone done;
  std::string title;
  GObjectPtr<GtkPrinter> printer;
  GObjectPtr<GtkPrintSettings> settings;
  GObjectPtr<GtkPageSetup> setup;
  std::string folder;

  ~PaperJob() {
    // An empty name means that no folder was made yet, as when the dialog is cancelled. Removal
    // uses the error_code form because a destructor must not throw over a leftover file.
    if (folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::string file() const { return folder + "/print.pdf"; }
};

void finish(PaperJob* job, PagedOutcome outcome, const std::string& error) {
  std::unique_ptr<PaperJob> owned(job);
  // Moved out first, because the callback is a member of the job and would be destroyed with it.
  const PagedDone done = std::move(job->done);
  owned.reset();  // the printed file goes before the outcome is told
  done(outcome, error);
}

void on_sent(GtkPrintJob*, gpointer p, const GError* error) noexcept {
  auto* job = static_cast<PaperJob*>(p);
  guarded("reporting the print job", [&] {
    if (error)
      finish(job, PagedOutcome::kFailed, error->message ? error->message : "the printer refused the job");
    else
      finish(job, PagedOutcome::kDone, {});
  });
}

void send(PaperJob* job) {
  const GObjectPtr<GtkPrintJob> print(
      gtk_print_job_new(job->title.c_str(), job->printer.get(), job->settings.get(), job->setup.get()));
  GError* raw = nullptr;
  // On failure the job was not sent, so on_sent will not run and the outcome has to be told here.
  if (!gtk_print_job_set_source_file(print.get(), job->file().c_str(), &raw)) {
    const GPtr<GError, g_error_free> error(raw);
    return finish(job, PagedOutcome::kFailed, error && error->message ? error->message : "the printed file is lost");
  }
  // The job keeps itself alive until it has been sent.
  gtk_print_job_send(print.get(), on_sent, job, nullptr);
}

void lay_out(std::unique_ptr<PaperJob> job) {
  GError* raw = nullptr;
  const GMemPtr<char> folder(g_dir_make_tmp("quillory-print-XXXXXX", &raw));
  if (!folder) {
    const GPtr<GError, g_error_free> error(raw);
    PaperJob* held = job.release();
    return finish(held, PagedOutcome::kFailed, error && error->message ? error->message : "no temporary folder");
  }
  // Stored before the layout starts, so that a failed layout also removes the folder through the
  // destructor.
  job->folder = folder.get();
  // The layout callback carries the job on as a raw pointer. The html, the filter and the page
  // setup stay in it until that callback runs.
  PaperJob* held = job.release();
  print_to_pdf(
      held->html, std::move(held->links), held->file(), *held->workers, held->refusal.get(),
      [held](PagedOutcome outcome, const std::string& error) {
        if (outcome != PagedOutcome::kDone) return finish(held, outcome, error);
        send(held);
      },
      held->setup.get());
}

void on_response(GtkDialog* dialog, gint response, gpointer p) noexcept {
  std::unique_ptr<PaperJob> job(static_cast<PaperJob*>(p));
  guarded("printing on paper", [&] {
    GtkPrintUnixDialog* chooser = GTK_PRINT_UNIX_DIALOG(dialog);
    if (response == GTK_RESPONSE_OK) {
      if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(chooser)) job->printer = ref_object(printer);
      // The settings come as a new reference, which reset adopts. The printer and the page setup
      // belong to the dialog and need a reference of their own to outlast it.
      job->settings.reset(gtk_print_unix_dialog_get_settings(chooser));
      job->setup = ref_object(gtk_print_unix_dialog_get_page_setup(chooser));
    }
    gtk_widget_destroy(GTK_WIDGET(dialog));
    // Closing the dialog counts as cancelling, and so does an OK with no printer selected.
    if (response != GTK_RESPONSE_OK || !job->printer) return finish(job.release(), PagedOutcome::kCancelled, {});
    lay_out(std::move(job));
  });
}

}  // namespace

void print_with_dialog(GtkWindow* parent, const std::string& html, std::vector<PrintedLink> links, OffMain& workers,
                       WebKitUserContentFilter* refusal, PagedDone done) {
  auto job = std::make_unique<PaperJob>();
  job->html = html;
  job->links = std::move(links);
  job->workers = &workers;
  // The dialog answers after this function has returned, so the job holds its own reference to the
  // filter.
  if (refusal) job->refusal.reset(webkit_user_content_filter_ref(refusal));
  job->done = std::move(done);
  const char* title = parent ? gtk_window_get_title(parent) : nullptr;
  job->title = title && *title ? std::string(title) : std::string(identity::kProductName);
  GtkWidget* dialog = gtk_print_unix_dialog_new(g_dgettext("gtk30", "Print"), parent);
  GtkPrintUnixDialog* chooser = GTK_PRINT_UNIX_DIALOG(dialog);
  // The document goes to the printer as a PDF file: only printers that take one are offered.
  gtk_print_unix_dialog_set_manual_capabilities(chooser, GTK_PRINT_CAPABILITY_GENERATE_PDF);
  const GObjectPtr<GtkPageSetup> setup = default_page_setup();
  gtk_print_unix_dialog_set_page_setup(chooser, setup.get());
  gtk_print_unix_dialog_set_embed_page_setup(chooser, TRUE);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  // From here the response handler owns the job. It destroys the dialog on its first response, so
  // the pointer is taken back once.
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), job.release());
  gtk_widget_show(dialog);
}

}  // namespace quillory
