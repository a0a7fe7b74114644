/* The yardstick for start-up and memory: a bare GTK 3 + WebKitGTK window,
 * made the way the app makes its window when a WebDriver session asks for
 * it, showing either a static page or the saved HTML file given as argv[1].
 * The static page marks itself ready after two animation frames, as the
 * app's interface does. */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static const char* kPage =
    "<!doctype html><html><body style='font:16px sans-serif'><h1>Bare window</h1>"
    "<p>A static page.</p><script>requestAnimationFrame(() => requestAnimationFrame(() => "
    "{ document.documentElement.dataset.ready = '1'; }));</script></body></html>";

static WebKitWebContext* context;
static GtkWidget* window;
static WebKitWebView* view;
static const char* page_path;

static void on_close(WebKitWebView* v, gpointer data) { gtk_widget_destroy(window); }

static WebKitWebView* on_create_view(WebKitAutomationSession* session, gpointer data) {
  if (view) return view;
  view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "is-controlled-by-automation", TRUE, NULL));
  g_signal_connect(view, "close", G_CALLBACK(on_close), NULL);
  window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  if (page_path) {
    gchar* uri = g_filename_to_uri(page_path, NULL, NULL);
    webkit_web_view_load_uri(view, uri);
    g_free(uri);
  } else {
    webkit_web_view_load_html(view, kPage, "http://localhost/");
  }
  gtk_widget_show_all(window);
  return view;
}

static void on_automation_started(WebKitWebContext* ctx, WebKitAutomationSession* session, gpointer data) {
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_view), NULL);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  page_path = argc > 1 ? argv[1] : NULL;
  context = webkit_web_context_get_default();
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), NULL);
  gtk_main();
  return 0;
}
