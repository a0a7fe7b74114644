/*
 * Checks the menu decision as plain data: each case gives a list of offered actions and the exact
 * entries text_field_menu must return for it. The cases cover misspelled and correct words, a bare
 * menu and an empty one, without needing a webview.
 */
#include "host/window/context_menu_service.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quillory {
namespace {

using Entry = TextFieldMenuEntry;

constexpr auto kGuess = WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS;
constexpr auto kNoGuesses = WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND;
constexpr auto kIgnore = WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING;
constexpr auto kLearn = WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING;
constexpr auto kSeparator = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;
constexpr auto kCut = WEBKIT_CONTEXT_MENU_ACTION_CUT;
constexpr auto kCopy = WEBKIT_CONTEXT_MENU_ACTION_COPY;
constexpr auto kPaste = WEBKIT_CONTEXT_MENU_ACTION_PASTE;

// The tail each expected menu ends with, in this order. These are new items, with kept at -1 and
// no label, so WebKit names them.
const Entry kEditing[] = {{kCut}, {kCopy}, {kPaste}};

// Takes the list by value, so a case can pass a braced list and get it back extended.
std::vector<Entry> with_editing(std::vector<Entry> entries) {
  entries.insert(entries.end(), std::begin(kEditing), std::end(kEditing));
  return entries;
}

struct MenuCase {
  const char* what;
  std::vector<WebKitContextMenuAction> offered;
  std::vector<Entry> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the description instead of the raw
// bytes of the struct.
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.what; }

class TextFieldMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(TextFieldMenu, SuggestionsThenSpellingThenEditing) {
  const MenuCase& c = GetParam();
  // Order and number of entries count as well as content; labels match by text through the entry's
  // operator==.
  EXPECT_EQ(text_field_menu(c.offered), c.expected) << c.what;
}

// In the first case the guesses sit at 0, 1 and 2, so those become their kept values. Ignore
// precedes Learn in the offer but follows it in the result, because the spelling items are built
// in a fixed order.
INSTANTIATE_TEST_SUITE_P(
    ContextMenu, TextFieldMenu,
    ::testing::Values(MenuCase{"a misspelled word: WebKit's suggestions kept in their order, the rest dropped",
                               {kGuess, kGuess, kGuess, kSeparator, kIgnore, kLearn, kSeparator,
                                WEBKIT_CONTEXT_MENU_ACTION_UNICODE, kSeparator, kCut, kCopy, kPaste,
                                WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
                               with_editing({{kGuess, 0},
                                             {kGuess, 1},
                                             {kGuess, 2},
                                             {kLearn, -1, "Add to Dictionary"},
                                             {kIgnore, -1, "Ignore Word"},
                                             {kSeparator}})},
                      MenuCase{"a misspelled word with no suggestion",
                               {kNoGuesses, kSeparator, kIgnore, kLearn, kSeparator, kCut, kCopy, kPaste},
                               with_editing({{kNoGuesses, 0},
                                             {kLearn, -1, "Add to Dictionary"},
                                             {kIgnore, -1, "Ignore Word"},
                                             {kSeparator}})},
                      MenuCase{"a correct word",
                               {kCut, kCopy, kPaste, kSeparator, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL},
                               with_editing({})},
                      MenuCase{"a field whose menu WebKit left bare: the editing items all the same",
                               {WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT},
                               with_editing({})},
                      MenuCase{"no items at all", {}, with_editing({})}));

}  // namespace
}  // namespace quillory
