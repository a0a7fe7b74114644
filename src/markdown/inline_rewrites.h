// The first rewrite steps, over the raw text: emoticons become emoji short
// codes, short codes become emoji, and the marker pairs for superscript,
// subscript, inserted and marked text become HTML tags. They know nothing of
// Markdown structure; the caller keeps code out of their reach.
#pragma once

#include <string>

namespace quillory::markdown {

// ":-)", ":-(", "8-)" and ";)" become the short codes of their emoji.
std::string replace_emoticons(std::string text);

// ":name:" becomes the emoji of that name; unknown names stay as written.
std::string replace_emoji_short_codes(std::string text);

// "^x^" → <sup>, "~x~" → <sub>, "++x++" → <ins>, "==x==" → <mark>, in that
// order.
std::string replace_inline_markers(std::string text);

}  // namespace quillory::markdown
