// libFuzzer entry point: any bytes must render without crashing or hanging.
#include <cstddef>
#include <cstdint>
#include <string>

#include "markdown/parse_markdown.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillory::parse_markdown(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
