#include "host/export/paged_output.h"

#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>

#include "files/file_io.h"
#include "glib_ptr.h"
#include "host/callback_guard.h"
#include "host/pdf/pdf_page_numbers.h"

namespace quillory {
namespace {

// Page margins in millimetres: top, bottom, and the two sides.
constexpr double kMarginTop = 18;
constexpr double kMarginBottom = 20;
constexpr double kMarginSide = 16;
constexpr double kPointsPerMm = 72 / 25.4;
// The layout width the document is set at before printing scales it to the page.
constexpr int kLayoutWidth = 900;
constexpr int kLayoutHeight = 1200;

// One document on its way to paper. Owns the off-screen window holding its
// view and the private folder the printer writes into; ends itself once the
// print operation is over.
struct PagedJob {
  std::string path;
  // Made for this job alone, so no one else can put anything where the
  // printer writes; removed with the job.
  std::string folder;
  std::vector<PrintedLink> links;
  OffMain* workers = nullptr;  // finish the PDF file
  // Set when the layout may not reach the network.
  GPtr<WebKitUserContentFilter, webkit_user_content_filter_unref> refusal;
  GObjectPtr<GtkPageSetup> setup;
  PagedDone done;
  GtkWidget* offscreen = nullptr;
  WebKitWebView* view = nullptr;
  GObjectPtr<WebKitPrintOperation> operation;
  std::string error;
  bool started = false;
  bool ended = false;

  ~PagedJob() {
    if (offscreen) gtk_widget_destroy(offscreen);
    if (folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  std::string printed() const { return folder + "/print.pdf"; }

  // Reports the outcome once and lets the job go after GTK has left the
  // operation's signal handler.
  void end(PagedOutcome outcome) {
    if (ended) return;
    ended = true;
    const PagedDone report = std::move(done);
    const std::string reason = error;
    g_idle_add(
        [](gpointer p) noexcept -> gboolean {
          delete static_cast<PagedJob*>(p);
          return G_SOURCE_REMOVE;
        },
        this);
    guarded("reporting the paged output", [&] { report(outcome, reason); });
  }
};

void set_margins(GtkPageSetup* setup) {
  gtk_page_setup_set_top_margin(setup, kMarginTop, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, kMarginBottom, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, kMarginSide, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, kMarginSide, GTK_UNIT_MM);
}

GObjectPtr<GtkPrintSettings> file_settings(const std::string& path) {
  GObjectPtr<GtkPrintSettings> settings(gtk_print_settings_new());
  // GTK's own printer that writes a file, by the name GTK gives it in this locale.
  gtk_print_settings_set_printer(settings.get(), g_dgettext("gtk30", "Print to File"));
  const GMemPtr<char> uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri ? uri.get() : path.c_str());
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  return settings;
}

void on_failed(WebKitPrintOperation*, GError* error, gpointer job) noexcept {
  guarded("noting a failed print",
          [&] { static_cast<PagedJob*>(job)->error = error && error->message ? error->message : "printing failed"; });
}

// Makes `links` clickable in the PDF file at `printed` and numbers its pages,
// in the middle of the bottom margin (a step that cannot be done on it is
// left out), then puts the finished file at `path`: written to a new file
// of its own and renamed over `path` only once complete, so `path` holds
// its old contents until then. Returns the reason it could not be written.
std::string finish_pdf(const std::string& printed, const std::string& path, const std::vector<PrintedLink>& links) {
  std::string pdf;
  if (Result<std::monostate> read = read_regular_file(printed, pdf); !read) return read.error();
  std::optional<std::string> finished = with_links(pdf, links);
  if (finished) pdf = std::move(*finished);
  finished = with_page_numbers(pdf, kMarginBottom / 2 * kPointsPerMm);
  if (finished) pdf = std::move(*finished);
  Result<std::monostate> written = write_file_atomically(path, pdf);
  return written ? std::string() : path + ": " + written.error();
}

void on_finished(WebKitPrintOperation*, gpointer p) noexcept {
  auto* job = static_cast<PagedJob*>(p);
  if (!job->error.empty()) {
    job->end(PagedOutcome::kFailed);
    return;
  }
  const bool handed = guarded("finishing the PDF file", false, [&] {
    // Stays so when the work throws.
    auto error = std::make_shared<std::string>(job->path + ": the PDF could not be written");
    job->workers->run([error, printed = job->printed(), path = job->path,
                       links = std::move(job->links)] { *error = finish_pdf(printed, path, links); },
                      [job, error] {
                        job->error = *error;
                        job->end(error->empty() ? PagedOutcome::kDone : PagedOutcome::kFailed);
                      },
                      AtExit::kFinish);
    return true;
  });
  if (!handed) {
    job->error = job->path + ": the PDF could not be written";
    job->end(PagedOutcome::kFailed);
  }
}

void start_printing(PagedJob* job) {
  job->operation.reset(webkit_print_operation_new(job->view));
  WebKitPrintOperation* operation = job->operation.get();
  g_signal_connect(operation, "failed", G_CALLBACK(on_failed), job);
  g_signal_connect(operation, "finished", G_CALLBACK(on_finished), job);
  webkit_print_operation_set_page_setup(operation, job->setup.get());
  const GObjectPtr<GtkPrintSettings> settings = file_settings(job->printed());
  webkit_print_operation_set_print_settings(operation, settings.get());
  webkit_print_operation_print(operation);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer p) noexcept {
  auto* job = static_cast<PagedJob*>(p);
  if (event != WEBKIT_LOAD_FINISHED || job->started) return;
  job->started = true;
  guarded("printing the document", [&] {
    try {
      start_printing(job);
    } catch (const std::exception& e) {
      job->error = e.what();
      job->end(PagedOutcome::kFailed);
    }
  });
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer p) noexcept {
  auto* job = static_cast<PagedJob*>(p);
  guarded("noting a failed layout", [&] {
    job->error = error && error->message ? error->message : "the document could not be laid out";
    job->started = true;
    job->end(PagedOutcome::kFailed);
  });
  return TRUE;
}

// Nothing in the document navigates: script is off, and a link is not followed.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer p) noexcept {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !static_cast<PagedJob*>(p)->started) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void lay_out(std::unique_ptr<PagedJob> job, const std::string& html) {
  const GObjectPtr<WebKitWebContext> context(webkit_web_context_new_ephemeral());
  const GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  if (job->refusal) webkit_user_content_manager_add_filter(content.get(), job->refusal.get());
  job->view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager", content.get(), nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(job->view);
  webkit_settings_set_enable_javascript(settings, FALSE);
  webkit_settings_set_print_backgrounds(settings, TRUE);
  job->offscreen = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(job->offscreen), kLayoutWidth, kLayoutHeight);
  gtk_container_add(GTK_CONTAINER(job->offscreen), GTK_WIDGET(job->view));
  gtk_widget_show_all(job->offscreen);
  PagedJob* held = job.release();
  g_signal_connect(held->view, "load-changed", G_CALLBACK(on_load_changed), held);
  g_signal_connect(held->view, "load-failed", G_CALLBACK(on_load_failed), held);
  g_signal_connect(held->view, "decide-policy", G_CALLBACK(on_decide_policy), held);
  webkit_web_view_load_html(held->view, html.c_str(), "about:blank");
}

}  // namespace

GObjectPtr<GtkPageSetup> default_page_setup() {
  GObjectPtr<GtkPageSetup> setup(gtk_page_setup_new());
  // The locale's paper: A4, or Letter where that is the custom.
  GPtr<GtkPaperSize, gtk_paper_size_free> paper(gtk_paper_size_new(nullptr));
  gtk_page_setup_set_paper_size(setup.get(), paper.get());
  set_margins(setup.get());
  return setup;
}

void print_to_pdf(const std::string& html, std::vector<PrintedLink> links, const std::string& path, OffMain& workers,
                  WebKitUserContentFilter* refusal, PagedDone done, GtkPageSetup* paper) {
  GError* raw = nullptr;
  const GMemPtr<char> folder(g_dir_make_tmp("quillory-pdf-XXXXXX", &raw));
  if (!folder) {
    const GPtr<GError, g_error_free> error(raw);
    return done(PagedOutcome::kFailed, error && error->message ? error->message : "no temporary folder");
  }
  auto job = std::make_unique<PagedJob>();
  job->folder = folder.get();
  job->path = path;
  job->links = std::move(links);
  job->workers = &workers;
  if (refusal) job->refusal.reset(webkit_user_content_filter_ref(refusal));
  job->done = std::move(done);
  job->setup = default_page_setup();
  if (paper) {
    // The margins stay this output's own: the page numbers are set in the bottom one.
    gtk_page_setup_set_paper_size(job->setup.get(), gtk_page_setup_get_paper_size(paper));
    gtk_page_setup_set_orientation(job->setup.get(), gtk_page_setup_get_orientation(paper));
  }
  lay_out(std::move(job), html);
}

}  // namespace quillory
