#include "markdown/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace quillory::markdown {

namespace {

// Work allowed for one match call: generous for any pattern that scans
// linearly, while a pattern that backtracks without bound stops instead of
// hanging. The limit counts PCRE2's backtracking steps, so it scales with the
// length of the text still to be scanned.
constexpr std::uint32_t kMinMatchLimit = 10'000'000;
constexpr std::uint32_t kMatchLimitPerByte = 64;
constexpr std::uint32_t kDepthLimit = 100'000;

std::uint32_t match_limit_for(std::size_t remaining) {
  const std::uint64_t scaled = static_cast<std::uint64_t>(remaining) * kMatchLimitPerByte;
  const std::uint64_t limit = scaled < kMinMatchLimit ? kMinMatchLimit : scaled;
  return limit > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                           : static_cast<std::uint32_t>(limit);
}

struct MatchState {
  explicit MatchState(const pcre2_code* code)
      : data(pcre2_match_data_create_from_pattern(code, nullptr)), context(pcre2_match_context_create(nullptr)) {
    if (data == nullptr || context == nullptr) std::abort();
    pcre2_set_depth_limit(context, kDepthLimit);
  }
  ~MatchState() {
    pcre2_match_context_free(context);
    pcre2_match_data_free(data);
  }
  MatchState(const MatchState&) = delete;
  MatchState& operator=(const MatchState&) = delete;

  pcre2_match_data* data;
  pcre2_match_context* context;
};

bool is_group_name_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

void append_group(std::string_view name, const Match& match, std::string& out) {
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  const bool is_number = !name.empty() && error == std::errc() && end == name.data() + name.size();
  const auto text = is_number ? match.group(number) : match.group(name);
  if (text) out.append(*text);
}

}  // namespace

struct Regex::Code {
  explicit Code(pcre2_code* compiled) : code(compiled) {}
  ~Code() { pcre2_code_free(code); }
  Code(const Code&) = delete;
  Code& operator=(const Code&) = delete;

  pcre2_code* code;
};

std::optional<std::string_view> Match::group(std::size_t index) const {
  if (index >= static_cast<std::size_t>(group_slots_)) return std::nullopt;
  const std::size_t from = offsets_[2 * index];
  const std::size_t to = offsets_[2 * index + 1];
  if (from == PCRE2_UNSET || to == PCRE2_UNSET) return std::nullopt;
  return subject_.substr(from, to - from);
}

std::optional<std::string_view> Match::group(std::string_view name) const {
  const int number = regex_.group_number(name);
  if (number < 0) return std::nullopt;
  return group(static_cast<std::size_t>(number));
}

std::optional<Regex> Regex::compile(std::string_view pattern, bool optimize) {
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  if (context == nullptr) std::abort();
  pcre2_set_newline(context, PCRE2_NEWLINE_LF);
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF | PCRE2_UCP,
                                   &error, &error_offset, context);
  pcre2_compile_context_free(context);
  if (code == nullptr) return std::nullopt;
  // Without machine code (refused by the system, say) matching falls back to
  // the interpreter with the same results.
  if (optimize) pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  return Regex(std::make_shared<const Code>(code));
}

Regex Regex::fixed(std::string_view pattern) {
  std::optional<Regex> regex = compile(pattern, /*optimize=*/true);
  if (!regex) std::abort();
  return *std::move(regex);
}

int Regex::group_number(std::string_view name) const {
  const std::string terminated(name);
  return pcre2_substring_number_from_name(code_->code, reinterpret_cast<PCRE2_SPTR>(terminated.c_str()));
}

void Regex::for_each_match(std::string_view subject, const std::function<void(const Match&)>& on_match) const {
  MatchState state(code_->code);
  const int slots = static_cast<int>(pcre2_get_ovector_count(state.data));
  std::size_t offset = 0;
  while (offset <= subject.size()) {
    pcre2_set_match_limit(state.context, match_limit_for(subject.size() - offset));
    const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), offset,
                               PCRE2_NO_UTF_CHECK, state.data, state.context);
    if (rc < 0) return;
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(state.data);
    const Match match(*this, subject, offsets, slots);
    on_match(match);
    if (match.end() > match.start()) {
      offset = match.end();
    } else {
      // An empty match: step over one whole character.
      offset = match.end() + 1;
      while (offset < subject.size() && (static_cast<unsigned char>(subject[offset]) & 0xC0) == 0x80) ++offset;
    }
  }
}

void Regex::replace_all(std::string& text,
                        const std::function<std::optional<std::string>(const Match&)>& replacement_for) const {
  const std::string_view subject = text;
  std::string out;
  std::size_t copied = 0;
  bool replaced = false;
  for_each_match(subject, [&](const Match& match) {
    std::optional<std::string> replacement = replacement_for(match);
    if (!replacement) return;
    if (!replaced) out.reserve(subject.size() + subject.size() / 8);
    replaced = true;
    out.append(subject.substr(copied, match.start() - copied));
    out.append(*replacement);
    copied = match.end();
  });
  if (!replaced) return;
  out.append(subject.substr(copied));
  text = std::move(out);
}

void Regex::replace_all(std::string& text, std::string_view replacement_template) const {
  replace_all(text, [&](const Match& match) {
    std::string expanded;
    expand_template(replacement_template, match, expanded);
    return std::optional<std::string>(std::move(expanded));
  });
}

bool Regex::matches_whole(std::string_view subject) const {
  MatchState state(code_->code);
  pcre2_set_match_limit(state.context, match_limit_for(subject.size()));
  const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                             PCRE2_NO_UTF_CHECK | PCRE2_ANCHORED | PCRE2_ENDANCHORED, state.data, state.context);
  return rc >= 0;
}

bool Regex::find_first(std::string_view subject, const std::function<void(const Match&)>& on_match) const {
  MatchState state(code_->code);
  pcre2_set_match_limit(state.context, match_limit_for(subject.size()));
  const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                             PCRE2_NO_UTF_CHECK, state.data, state.context);
  if (rc < 0) return false;
  on_match(Match(*this, subject, pcre2_get_ovector_pointer(state.data),
                 static_cast<int>(pcre2_get_ovector_count(state.data))));
  return true;
}

void expand_template(std::string_view replacement_template, const Match& match, std::string& out) {
  std::string_view rest = replacement_template;
  while (!rest.empty()) {
    const std::size_t dollar = rest.find('$');
    if (dollar == std::string_view::npos) break;
    out.append(rest.substr(0, dollar));
    rest.remove_prefix(dollar);
    if (rest.size() >= 2 && rest[1] == '$') {
      out.push_back('$');
      rest.remove_prefix(2);
      continue;
    }
    if (rest.size() >= 2 && rest[1] == '{') {
      const std::size_t close = rest.find('}', 2);
      if (close != std::string_view::npos) {
        append_group(rest.substr(2, close - 2), match, out);
        rest.remove_prefix(close + 1);
        continue;
      }
    } else {
      std::size_t name_end = 1;
      while (name_end < rest.size() && is_group_name_char(rest[name_end])) ++name_end;
      if (name_end > 1) {
        append_group(rest.substr(1, name_end - 1), match, out);
        rest.remove_prefix(name_end);
        continue;
      }
    }
    out.push_back('$');
    rest.remove_prefix(1);
  }
  out.append(rest);
}

}  // namespace quillory::markdown
