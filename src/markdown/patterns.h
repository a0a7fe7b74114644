// Pattern pieces shared by the rewrite steps, so that "white space" and
// "word character" mean one thing everywhere.
#pragma once

namespace quillory::markdown {

// Any character of the Unicode White_Space property.
inline constexpr const char* kWhiteSpace = R"(\p{White_Space})";

// A Unicode word character: alphabetic, mark, decimal digit, connector
// punctuation or join control.
inline constexpr const char* kWordCharacterClass = R"([\p{Alphabetic}\p{M}\p{Nd}\p{Pc}\p{Join_Control}])";

}  // namespace quillory::markdown
