// The wall between C++ and GLib/GTK/WebKit: every function GLib calls back
// (signal handlers, async callbacks, thread-pool jobs, source functions)
// runs its body through `guarded`, which is noexcept. Whatever the body
// throws is written to the developer log, naming the callback, and goes no
// further; a callback that returns a value then returns `fallback`.
#pragma once

#include <exception>
#include <iostream>
#include <type_traits>
#include <utility>

namespace quillory {

namespace detail {

inline void log_escaped(const char* where) noexcept {
  try {
    throw;
  } catch (const std::exception& e) {
    std::cerr << "quillory: " << where << " failed: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "quillory: " << where << " failed\n";
  }
}

}  // namespace detail

template <class F>
void guarded(const char* where, F&& body) noexcept {
  try {
    std::forward<F>(body)();
  } catch (...) {
    detail::log_escaped(where);
  }
}

template <class R, class F>
R guarded(const char* where, R fallback, F&& body) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (...) {
    detail::log_escaped(where);
    return fallback;
  }
}

}  // namespace quillory
