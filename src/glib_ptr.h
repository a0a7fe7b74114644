// Owning holders for GLib and GObject resources: a unique_ptr that frees its
// pointer, once, with the function GLib names for that kind of resource.
// `GPtr<T, free>` covers any other kind (a WebKit boxed type, say) with its
// own free function. A holder never takes a reference of its own: it adopts
// the one it is given, as `g_autoptr` does.
#pragma once

#include <glib-object.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillory {

namespace detail {

template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* p) const noexcept {
    Free(p);
  }
};

}  // namespace detail

template <class T, auto Free>
using GPtr = std::unique_ptr<T, detail::FreeWith<Free>>;

// Any GObject, released with g_object_unref.
template <class T>
using GObjectPtr = GPtr<T, g_object_unref>;
// Memory from g_malloc (strings from g_strdup, g_uri_unescape_string, …).
template <class T = char>
using GMemPtr = GPtr<T, g_free>;
using GErrorPtr = GPtr<GError, g_error_free>;
using GBytesPtr = GPtr<GBytes, g_bytes_unref>;
using GUriPtr = GPtr<GUri, g_uri_unref>;
using GVariantPtr = GPtr<GVariant, g_variant_unref>;
using GStrvPtr = GPtr<gchar*, g_strfreev>;

// A new reference to `object` for a holder of its own.
template <class T>
GObjectPtr<T> ref_object(T* object) {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

// The text of `error` (null: none), or `fallback`; frees the error.
inline std::string take_message(GError* error, std::string_view fallback) {
  const GErrorPtr owned(error);
  return owned ? std::string(owned->message) : std::string(fallback);
}

// Signal handlers an object connected for as long as it lives: each is
// disconnected when the holder goes, unless its instance went first.
class SignalConnections {
 public:
  SignalConnections() = default;
  ~SignalConnections() { disconnect_all(); }
  SignalConnections(const SignalConnections&) = delete;
  SignalConnections& operator=(const SignalConnections&) = delete;

  void connect(gpointer instance, const char* signal, GCallback callback, gpointer data) {
    auto handler = std::make_unique<Handler>();
    g_weak_ref_init(&handler->instance, instance);
    handler->id = g_signal_connect(instance, signal, callback, data);
    handlers_.push_back(std::move(handler));
  }

  void disconnect_all() noexcept {
    for (const auto& handler : handlers_) {
      if (gpointer instance = g_weak_ref_get(&handler->instance)) {
        g_signal_handler_disconnect(instance, handler->id);
        g_object_unref(instance);
      }
    }
    handlers_.clear();
  }

 private:
  struct Handler {
    GWeakRef instance;
    gulong id = 0;
    ~Handler() { g_weak_ref_clear(&instance); }
  };
  std::vector<std::unique_ptr<Handler>> handlers_;
};

}  // namespace quillory
