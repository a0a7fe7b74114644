/*
 * Passes whole-text reads and atomic writes on to the file layer, returns its failures unchanged
 * and answers a successful write with a fixed message.
 */
#include "files/file_commands.h"

#include "files/file_io.h"

namespace quillory {

Result<std::string> open_file(const std::string& path) { return read_text_file(path); }

Result<std::string> save_file(const std::string& path, const std::string& content) {
  Result<std::monostate> written = write_file_atomically(path, content);
  if (!written) return written.failure();
  return std::string("File saved successfully");
}

}  // namespace quillory
