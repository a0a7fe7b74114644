/*
 * Turns a command name and a JSON argument value into an answer by way of a constant table that
 * pairs each name and its declared keys with a lambda. For each call, run finds the entry and puts
 * a Decoder on the stack; the lambda pulls its arguments through it, returns the first decoding
 * failure if there is one, and otherwise calls the file, markdown or spelling function and packs
 * the result into an Answer. Three layers wrap run: dispatch_command turns exceptions into
 * failures, answer_command writes the answer as text, and answer_request first parses a raw
 * request.
 */
#include "commands/commands.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

#include "commands/error_texts.h"
#include "files/directory_listing.h"
#include "files/disk_version.h"
#include "files/draft_store.h"
#include "files/encoded_files.h"
#include "files/file_commands.h"
#include "files/image_files.h"
#include "files/picture_assets.h"
#include "files/settings_store.h"
#include "files/workspace_search.h"
#include "markdown/parse_markdown.h"
#include "spelling/spelling_dictionaries.h"

namespace quillory {
namespace {

using nlohmann::json;

// The words of a list separated by single spaces.
std::vector<std::string_view> words(std::string_view list) {
  // The words are views into the text behind `list`, not copies, so that text must outlive them;
  // the string literals of the table do. An empty list gives no words.
  std::vector<std::string_view> out;
  while (!list.empty()) {
    // For "path content" the first space is at 4, so "path" is taken and five characters are
    // dropped. The next search finds none: substr takes all of "content" and the whole rest is
    // removed, which ends the loop.
    const std::size_t space = list.find(' ');
    out.push_back(list.substr(0, space));
    list.remove_prefix(space == std::string_view::npos ? list.size() : space + 1);
  }
  return out;
}

// Describes a JSON value the way a type mismatch is reported: its kind and,
// for scalars, the value itself.
std::string describe(const json& v) {
  // Scalars go through dump(), so the number 5 reads as integer `5` and a string keeps its quotes
  // and escapes. Arrays and objects are named by kind alone, which keeps a large argument out of
  // the message.
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "integer `" + v.dump() + "`";
    case json::value_t::number_float:
      return "floating point `" + v.dump() + "`";
    case json::value_t::string:
      return "string " + v.dump();
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

// One decoding step. Decoding stops at the first failure, which becomes the
// call's answer; the command is not run. A command reads only the keys its
// table entry declares, the keys the interface is checked against.
class Decoder {
 public:
  // `args` is kept by reference and the keys as views, so a decoder must not outlive the call it
  // decodes; run keeps it on the stack beside them.
  Decoder(std::string_view command, std::string_view declared_keys, const json& args)
      : command_(command), unread_keys_(words(declared_keys)), args_(args) {}

  // An empty return means failure_ is set, by this key or an earlier one, so a caller that gets
  // one may dereference failure(). The other decoding methods keep the same rule.
  std::optional<std::string> string(std::string_view key) {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_string()) {
      fail(error_text::invalid_args(command_, key, "invalid type: " + describe(*v) + ", expected a string"));
      return std::nullopt;
    }
    return v->get<std::string>();
  }

  std::optional<std::vector<std::string>> strings(std::string_view key) {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_array()) {
      fail(error_text::invalid_args(command_, key, "invalid type: " + describe(*v) + ", expected a sequence"));
      return std::nullopt;
    }
    std::vector<std::string> out;
    out.reserve(v->size());
    // One item of the wrong type fails the whole list, and the message describes that item, not
    // the list: ["a",3] reports integer `3`.
    for (const json& item : *v) {
      if (!item.is_string()) {
        fail(error_text::invalid_args(command_, key, "invalid type: " + describe(item) + ", expected a string"));
        return std::nullopt;
      }
      out.push_back(item.get<std::string>());
    }
    return out;
  }

  // A disk version, or null for none. Any other value fails the call.
  std::optional<std::optional<DiskVersion>> version(std::string_view key) {
    const json* v = find(key);
    if (!v) return std::nullopt;
    // The two layers of optional mean different things: an empty outer one is a failed decoding,
    // an empty inner one is a null the caller sent. Here the outer one is filled and the inner one
    // is empty.
    if (v->is_null()) return std::optional<DiskVersion>();
    // Gives a null pointer for an absent field, so absence and a wrong type are refused by the
    // same test below. It is called only once the value is known to be an object.
    const auto field = [&](const char* name) -> const json* {
      auto it = v->find(name);
      return it == v->end() ? nullptr : &*it;
    };
    const json* size = v->is_object() ? field("size") : nullptr;
    const json* modified = v->is_object() ? field("modified") : nullptr;
    const json* hash = v->is_object() ? field("hash") : nullptr;
    // The size must be stored as an unsigned number, which the parser does for integers of zero
    // and above; -1 is refused here instead of wrapping to a huge size. `modified` may be
    // negative.
    if (!size || !size->is_number_unsigned() || !modified || !modified->is_number() || !hash || !hash->is_string()) {
      fail(error_text::invalid_args(command_, key,
                                    "invalid type: " + describe(*v) + ", expected a disk version or null"));
      return std::nullopt;
    }
    return std::optional<DiskVersion>(
        DiskVersion{size->get<std::uint64_t>(), modified->get<std::int64_t>(), hash->get<std::string>()});
  }

  // A JSON object, or null.
  std::optional<json> object_or_null(std::string_view key) {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_object() && !v->is_null()) {
      fail(error_text::invalid_args(command_, key, "invalid type: " + describe(*v) + ", expected a map or null"));
      return std::nullopt;
    }
    return *v;
  }

  // Holds the first failure only; empty as long as each key asked for has decoded.
  const std::optional<Error>& failure() const { return failure_; }

  // Called once the command ran: a declared key it never read is as wrong
  // as a key it did not declare.
  void check_every_key_read() const {
    // A throw here discards an answer already made, and the command has run by then. It points to
    // a table entry whose keys and lambda disagree, not to bad input from the caller.
    if (!unread_keys_.empty())
      throw std::logic_error("command " + std::string(command_) + " never reads its key " +
                             std::string(unread_keys_[0]));
  }

 private:
  const json* find(std::string_view key) {
    // The key is struck off before the check for an earlier failure. A command that asks for all
    // its keys and then tests once thus leaves none unread, even when the first one failed.
    const auto declared = std::find(unread_keys_.begin(), unread_keys_.end(), key);
    if (declared == unread_keys_.end())
      throw std::logic_error("command " + std::string(command_) + " reads " + std::string(key) +
                             " again or without declaring it");
    unread_keys_.erase(declared);
    if (failure_) return nullptr;
    // Arguments that are not an object, such as null, are treated as having no keys, so the caller
    // is told of the missing key.
    if (args_.is_object()) {
      auto it = args_.find(key);
      if (it != args_.end()) return &*it;
    }
    fail(error_text::missing_key(command_, key));
    return nullptr;
  }

  void fail(std::string message) {
    // Keeps the first message, so the caller hears of the earliest bad key in the order the
    // command reads them.
    if (!failure_) failure_ = Error{std::move(message), ErrorCode::kInvalidArgs};
  }

  std::string_view command_;
  // Declared keys not yet asked for. Each request removes one, so a second request for the same
  // key throws just as an undeclared one does.
  std::vector<std::string_view> unread_keys_;
  const json& args_;
  std::optional<Error> failure_;
};

using ordered_json = nlohmann::ordered_json;

// Takes the value by value and moves it on, so a large document passed with std::move is not
// copied into the answer.
Answer success(ordered_json value) { return {true, std::move(value)}; }
Answer failure(const Error& error) { return {false, ordered_json(error.message), error.code}; }

// For results that are a plain string. The rvalue parameter lets the text, which may be a whole
// file, be moved into the answer.
Answer from(Result<std::string>&& r) { return r ? success(std::move(r).value()) : failure(r.failure()); }

// An ordered object is written out in the order of insertion, so the order of these assignments is
// the order the caller sees. The same holds for the records below.
ordered_json to_json(const FileInfo& f) {
  ordered_json o = ordered_json::object();
  o["name"] = f.name;
  o["path"] = f.path;
  o["is_dir"] = f.is_dir;
  return o;
}

ordered_json to_json(const SearchResult& r) {
  ordered_json o = ordered_json::object();
  o["path"] = r.path;
  o["name"] = r.name;
  o["snippet"] = r.snippet;
  o["line"] = r.line;
  return o;
}

// Uses the same three field names that Decoder::version reads, so a version handed out here can be
// sent back as `expected_version`.
ordered_json to_json(const DiskVersion& v) {
  ordered_json o = ordered_json::object();
  o["size"] = v.size;
  o["modified"] = v.modified_ms;
  o["hash"] = v.hash;
  return o;
}

// The to_json overloads have to stand above this template: they live in an unnamed namespace,
// which lookup by argument type does not search. No items give [] and not null, because the value
// starts as an array.
template <class T>
ordered_json array_of(const std::vector<T>& items) {
  ordered_json a = ordered_json::array();
  for (const T& item : items) a.push_back(to_json(item));
  return a;
}

// A backend command: its name, the keys of its arguments (separated by
// spaces) and how it decodes them and runs.
struct Command {
  std::string_view name;
  std::string_view keys;
  // A plain function pointer, so the lambdas in the table can capture nothing; whatever a command
  // needs comes through `app` and `d`.
  Answer (*run)(const AppHandle& app, Decoder& d);
};

// The keys stand in the order the lambda reads them, and the first one decides which failure is
// reported. Lookups stop at the first entry with a matching name, so names must be unique.
constexpr std::array kCommandTable = {
    Command{"open_file", "path",
            [](const AppHandle&, Decoder& d) -> Answer {
              auto path = d.string("path");
              if (!path) return failure(*d.failure());
              return from(open_file(*path));
            }},
    Command{"save_file", "path content",
            [](const AppHandle&, Decoder& d) -> Answer {
              // Both keys are read before the one test of failure(). The optionals may be
              // dereferenced only after that test, since either can be empty until then.
              auto path = d.string("path");
              auto content = d.string("content");
              if (d.failure()) return failure(*d.failure());
              return from(save_file(*path, *content));
            }},
    Command{"read_dir", "path",
            [](const AppHandle&, Decoder& d) -> Answer {
              auto path = d.string("path");
              if (!path) return failure(*d.failure());
              auto r = read_dir(*path);
              return r ? success(array_of(r.value())) : failure(r.failure());
            }},
    Command{"search_workspace", "paths query",
            [](const AppHandle&, Decoder& d) -> Answer {
              auto paths = d.strings("paths");
              auto query = d.string("query");
              if (d.failure()) return failure(*d.failure());
              // The search has no failure branch here: once the arguments decode, the call
              // succeeds, if need be with an empty list.
              return success(array_of(search_workspace(*paths, *query)));
            }},
    Command{"load_user_settings", "",
            [](const AppHandle& app, Decoder&) -> Answer { return from(load_user_settings(app)); }},
    Command{"save_user_settings", "settings",
            [](const AppHandle& app, Decoder& d) -> Answer {
              auto settings = d.string("settings");
              if (!settings) return failure(*d.failure());
              return from(save_user_settings(app, *settings));
            }},
    Command{"parse_markdown", "content",
            [](const AppHandle&, Decoder& d) -> Answer {
              auto content = d.string("content");
              if (!content) return failure(*d.failure());
              return success(parse_markdown(*content));
            }},
    Command{"read_document", "path",
            [](const AppHandle&, Decoder& d) -> Answer {
              auto path = d.string("path");
              if (!path) return failure(*d.failure());
              auto r = read_document(*path);
              if (!r) return failure(r.failure());
              ordered_json o = ordered_json::object();
              o["content"] = r.value().content;
              o["version"] = to_json(r.value().version);
              return success(std::move(o));
            }},
    Command{"write_document", "path content expected_version",
            [](const AppHandle&, Decoder& d) -> Answer {
              auto path = d.string("path");
              auto content = d.string("content");
              auto expected = d.version("expected_version");
              if (d.failure()) return failure(*d.failure());
              // `*expected` strips the decoding layer only. A null from the caller reaches
              // write_document as an empty optional, which is not the same as a failed decoding.
              auto r = write_document(*path, *content, *expected);
              return r ? success(to_json(r.value())) : failure(r.failure());
            }},
    Command{"file_version", "path",
            [](const AppHandle&, Decoder& d) -> Answer {
              auto path = d.string("path");
              if (!path) return failure(*d.failure());
              auto r = file_version(*path);
              if (!r) return failure(r.failure());
              // Having no version is an answer and not a failure: the call succeeds with null.
              return success(r.value() ? to_json(*r.value()) : ordered_json(nullptr));
            }},
    Command{"open_encoded_file", "path",
            [](const AppHandle&, Decoder& d) -> Answer {
              auto path = d.string("path");
              if (!path) return failure(*d.failure());
              auto r = open_encoded_file(*path);
              if (!r) return failure(r.failure());
              // The result is moved into a local so that its strings can be moved on into the JSON
              // object without copying the text.
              DecodedFile file = std::move(r).value();
              ordered_json o = ordered_json::object();
              o["content"] = std::move(file.content);
              o["encoding"] = std::move(file.encoding);
              o["version"] = to_json(file.version);
              return success(std::move(o));
            }},
    Command{"save_encoded_file", "path content encoding expected_version",
            [](const AppHandle&, Decoder& d) -> Answer {
              auto path = d.string("path");
              auto content = d.string("content");
              auto encoding = d.string("encoding");
              auto expected = d.version("expected_version");
              if (d.failure()) return failure(*d.failure());
              auto r = save_encoded_file(*path, *content, *encoding, *expected);
              if (!r) return failure(r.failure());
              ordered_json o = ordered_json::object();
              o["saved"] = r.value().saved;
              // Text that was not saved still gives a successful call. The caller has to look at
              // `saved`: when true, a `version` follows; when false, `unencodable` follows in its
              // place.
              if (r.value().saved) {
                o["version"] = to_json(r.value().version);
              } else {
                o["unencodable"] = r.value().unencodable;
              }
              return success(std::move(o));
            }},
    Command{"store_draft", "name draft",
            [](const AppHandle& app, Decoder& d) -> Answer {
              auto draft_name = d.string("name");
              // Null is accepted besides an object and is passed on to store_draft as it is; other
              // kinds fail the call.
              auto draft = d.object_or_null("draft");
              if (d.failure()) return failure(*d.failure());
              return from(store_draft(app, *draft_name, *draft));
            }},
    Command{"load_drafts", "",
            [](const AppHandle& app, Decoder&) -> Answer {
              auto r = load_drafts(app);
              return r ? success(ordered_json(r.value())) : failure(r.failure());
            }},
    Command{"add_picture", "document_path name data",
            [](const AppHandle&, Decoder& d) -> Answer {
              auto document_path = d.string("document_path");
              auto file_name = d.string("name");
              auto data = d.string("data");
              if (d.failure()) return failure(*d.failure());
              return from(add_picture_base64(*document_path, *file_name, *data));
            }},
    Command{"add_picture_file", "document_path source",
            [](const AppHandle&, Decoder& d) -> Answer {
              auto document_path = d.string("document_path");
              auto source = d.string("source");
              if (d.failure()) return failure(*d.failure());
              return from(add_picture_file(*document_path, *source));
            }},
    Command{"read_picture", "path",
            [](const AppHandle&, Decoder& d) -> Answer {
              auto path = d.string("path");
              if (d.failure()) return failure(*d.failure());
              return from(picture_data_address(*path));
            }},
    Command{"list_spelling_dictionaries", "",
            [](const AppHandle&, Decoder&) -> Answer {
              const std::vector<SpellingDictionary> dictionaries = installed_spelling_dictionaries();
              std::vector<std::string> tags;
              ordered_json list = ordered_json::array();
              for (const SpellingDictionary& d : dictionaries) {
                tags.push_back(d.tag);
                // Each inner pair begins with a string, so the JSON library reads the braces as an
                // object with two fields and not as nested arrays.
                list.push_back({{"tag", d.tag}, {"name", d.name}});
              }
              const std::string fallback = default_spelling_language(process_locale(), tags);
              ordered_json o = ordered_json::object();
              o["dictionaries"] = std::move(list);
              // An empty language becomes null, so the caller can tell the lack of a default from
              // a real tag.
              o["default"] = fallback.empty() ? ordered_json(nullptr) : ordered_json(fallback);
              return success(std::move(o));
            }},
};

// Built from the table at compile time, so the list of names cannot drift from the commands that
// can be run.
constexpr auto kCommands = [] {
  std::array<std::string_view, kCommandTable.size()> names{};
  for (std::size_t i = 0; i < kCommandTable.size(); ++i) names[i] = kCommandTable[i].name;
  return names;
}();

Answer run(const AppHandle& app, std::string_view name, const json& args) {
  // A linear scan, exact to the letter. An unknown name falls through to the failure below without
  // its arguments being looked at.
  for (const Command& command : kCommandTable) {
    if (command.name != name) continue;
    Decoder d(name, command.keys, args);
    Answer answer = command.run(app, d);
    d.check_every_key_read();
    return answer;
  }
  return failure(Error{error_text::command_not_found(name), ErrorCode::kUnknownCommand});
}

}  // namespace

// The span points at a constant with static lifetime, so callers may keep it.
std::span<const std::string_view> backend_command_names() { return kCommands; }

std::vector<std::string_view> backend_command_keys(std::string_view name) {
  for (const Command& command : kCommandTable)
    if (command.name == name) return words(command.keys);
  return {};
}

bool is_backend_command(std::string_view name) {
  for (std::string_view c : kCommands)
    if (c == name) return true;
  return false;
}

Answer dispatch_command(const AppHandle& app, std::string_view name, const json& args) noexcept {
  try {
    // Covers exceptions from the commands as well as the logic errors the Decoder throws.
    // std::bad_alloc derives from std::exception, so its handler must come first to keep its own
    // text and kind.
    return run(app, name, args);
  } catch (const std::bad_alloc&) {
    return failure(Error{error_text::out_of_memory(name), ErrorCode::kOutOfMemory});
  } catch (const std::exception& e) {
    return failure(Error{e.what()});
  } catch (...) {
    return failure(Error{"internal error"});
  }
}

EncodedAnswer answer_command(const AppHandle& app, std::string_view name, const json& args) noexcept {
  try {
    Answer answer = dispatch_command(app, name, args);
    // A failure's text leaves as it is, without the quotes and escapes that dump() would put
    // around a JSON string.
    if (!answer.ok && answer.value.is_string()) return {false, std::move(answer.value).get<std::string>(), answer.code};
    // The -1 asks for compact output and `replace` puts U+FFFD in place of invalid UTF-8. With the
    // default handler such bytes, for instance in a file name, would throw and lose the whole
    // answer.
    return {answer.ok, answer.value.dump(-1, ' ', false, json::error_handler_t::replace), answer.code};
  } catch (const std::bad_alloc&) {
    return {false, error_text::out_of_memory(name), ErrorCode::kOutOfMemory};
  } catch (const std::exception& e) {
    return {false, e.what()};
  }
}

EncodedAnswer answer_request(const AppHandle& app, std::string_view request) noexcept {
  try {
    // With exceptions turned off, bad JSON yields a discarded value. That is not an object, so the
    // test below refuses it along with arrays and scalars. The order of the test matters: `cmd` is
    // looked up only in an object that has it.
    json parsed = json::parse(request, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("cmd") || !parsed["cmd"].is_string())
      return {false, std::string(error_text::kMalformedRequest), ErrorCode::kMalformedRequest};
    const std::string name = parsed["cmd"].get<std::string>();
    // An unknown name is refused here as a malformed request, so the "not found" text of run is
    // not reached by this path.
    if (!is_backend_command(name))
      return {false, std::string(error_text::kMalformedRequest), ErrorCode::kMalformedRequest};
    // Without `args` the command gets an empty object: one without keys runs, one with keys
    // reports its first as missing.
    const json args = parsed.contains("args") ? std::move(parsed["args"]) : json::object();
    // Frees what is left of the parsed request before the command runs. `name` is a copy and
    // `args` was moved out, so neither depends on it.
    parsed = nullptr;
    return answer_command(app, name, args);
  } catch (const std::bad_alloc&) {
    // Memory may run out before the name is known, so the text speaks of the request instead.
    return {false, error_text::out_of_memory("the request"), ErrorCode::kOutOfMemory};
  } catch (const std::exception& e) {
    return {false, e.what()};
  }
}

}  // namespace quillory
