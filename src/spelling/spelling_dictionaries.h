// The spelling dictionaries installed on the system, as Enchant (and through
// it Hunspell, Aspell and the rest) lists them, and the language to check
// when the user has chosen none. Knows nothing of the webview: the host
// hands the chosen tags to WebKit, which asks Enchant itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillory {

struct SpellingDictionary {
  std::string tag;   // Enchant's language tag: "en_US", "de_DE", "pt_BR"
  std::string name;  // in English, for the settings page: "English (United States)"
};

// Every dictionary Enchant finds, each tag once, sorted by tag. Empty when
// none is installed. Asks a broker of its own, so a dictionary installed
// while the program runs is found by the next call.
std::vector<SpellingDictionary> installed_spelling_dictionaries();

// The locale messages are shown in: LC_ALL, LC_MESSAGES or LANG, the first
// that is set ("de_DE.UTF-8"); empty when none is.
std::string process_locale();

// The tag to check when the user has chosen none, among `tags`, for
// `locale` ("de_DE.UTF-8", "C"): the locale's own ("de_DE"), else another of
// its language ("de_AT"), else English ("en_US" first), else the first tag.
// The C and POSIX locales have no language. Empty when `tags` is.
std::string default_spelling_language(std::string_view locale, const std::vector<std::string>& tags);

}  // namespace quillory
