/*
 * Lists the dictionaries Enchant can offer and picks a default among them. The listing gathers
 * tags through a C callback, then sorts them, drops repeats and adds ICU display names. The choice
 * depends only on the locale string and tag list passed in, so it needs neither Enchant nor the
 * environment.
 */
#include "spelling/spelling_dictionaries.h"

#include <enchant.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace quillory {
namespace {

// Falls back to the tag itself when ICU yields an empty name, so an entry is not left nameless.
std::string english_name(const std::string& tag) {
  icu::UnicodeString name;
  icu::Locale(tag.c_str()).getDisplayName(icu::Locale::getEnglish(), name);
  std::string out;
  name.toUTF8String(out);
  return out.empty() ? tag : out;
}

// "de_DE.UTF-8@euro" -> "de_DE"; "" for C and POSIX.
std::string tag_of_locale(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale == "C" || locale == "POSIX") return {};
  return std::string(locale);
}

// "pt_BR" gives "pt"; a tag without a separator, such as "fr", is returned whole.
std::string_view language_of(std::string_view tag) { return tag.substr(0, tag.find_first_of("_-")); }

}  // namespace

std::vector<SpellingDictionary> installed_spelling_dictionaries() {
  const std::unique_ptr<EnchantBroker, decltype(&enchant_broker_free)> broker(enchant_broker_init(),
                                                                              enchant_broker_free);
  std::vector<std::string> tags;
  if (broker) {
    enchant_broker_list_dicts(
        broker.get(),
        [](const char* const tag, const char* const, const char* const, const char* const, void* out) noexcept {
          // The caller is C code, so an exception must not leave the callback.
          try {
            static_cast<std::vector<std::string>*>(out)->emplace_back(tag);
          } catch (...) {
            // Out of memory: the dictionary is left out of the list.
          }
        },
        &tags);
  }
  // std::unique removes only neighbouring repeats, so the sort has to come first.
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  std::vector<SpellingDictionary> dictionaries;
  dictionaries.reserve(tags.size());
  for (std::string& tag : tags) {
    // The name is made before the tag is moved from.
    std::string name = english_name(tag);
    dictionaries.push_back({std::move(tag), std::move(name)});
  }
  return dictionaries;
}

std::string process_locale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to the empty string counts as unset, and the next one is tried.
    if (value && *value) return value;
  }
  return {};
}

std::string default_spelling_language(std::string_view locale, const std::vector<std::string>& tags) {
  const std::string locale_tag = tag_of_locale(locale);
  // The pointer returned refers into tags, hence the copy when a tag is returned.
  const auto first_where = [&tags](auto&& predicate) -> const std::string* {
    auto it = std::find_if(tags.begin(), tags.end(), predicate);
    return it == tags.end() ? nullptr : &*it;
  };
  const auto of_language = [](std::string_view language) {
    return [language](const std::string& tag) { return language_of(tag) == language; };
  };
  if (!locale_tag.empty()) {
    if (const std::string* exact = first_where([&](const std::string& t) { return t == locale_tag; })) return *exact;
    // For "de_CH.UTF-8" with de_AT and de_DE no tag is exact, so the first with language "de"
    // wins: de_AT.
    if (const std::string* same = first_where(of_language(language_of(locale_tag)))) return *same;
  }
  if (const std::string* us = first_where([](const std::string& t) { return t == "en_US"; })) return *us;
  if (const std::string* english = first_where(of_language("en"))) return *english;
  return tags.empty() ? std::string() : tags.front();
}

}  // namespace quillory
