// Result<T>: the value of an operation that can fail in an expected way, or
// the error that describes the failure: its text and its kind. Error texts
// are the exact strings the interface receives, so they are built once where
// they arise; a failure passed on keeps its kind (pass `failure()` on).
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "error_code.h"

namespace quillory {

struct Error {
  std::string message;
  ErrorCode code = ErrorCode::kFailed;
};

template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}      // NOLINT(google-explicit-constructor)
  Result(Error error) : state_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  const std::string& error() const { return std::get<Error>(state_).message; }
  const Error& failure() const { return std::get<Error>(state_); }

 private:
  std::variant<T, Error> state_;
};

}  // namespace quillory
