// quillory-invoke NAME [JSON-ARGS]: runs one backend command through the
// same dispatcher the webview uses and prints its answer as compact JSON.
// "-" reads the arguments from standard input; no arguments means {}.
// Exit status: 0 on success, 1 when the command fails, 2 on a usage error.
#include <cstdio>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "identity.h"

namespace {

// Standard input whole, in large reads: the arguments of save_file can hold
// a document of many megabytes.
std::string read_standard_input() {
  std::string text;
  char chunk[1 << 16];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) text.append(chunk, n);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: quillory-invoke NAME [JSON-ARGS | -]\n";
    return 2;
  }
  std::string text = "{}";
  if (argc == 3) {
    if (std::string(argv[2]) == "-") {
      text = read_standard_input();
    } else {
      text = argv[2];
    }
  }
  nlohmann::json args = nlohmann::json::parse(text, nullptr, false);
  if (args.is_discarded()) {
    std::cerr << "quillory-invoke: the arguments are not valid JSON\n";
    return 2;
  }
  const quillory::AppHandle app{std::string(quillory::identity::kIdentifier)};
  const quillory::EncodedAnswer answer = quillory::answer_command(app, argv[1], args);
  std::string out = answer.ok ? answer.text : nlohmann::json(answer.text).dump();
  out.push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stdout);
  return answer.ok ? 0 : 1;
}
