// Abbreviations: definition lines "*[term]: title" are taken out of the
// text, then every stand-alone occurrence of each term is wrapped in an
// <abbr> carrying its title, one pass per definition in order.
#pragma once

#include <string>
#include <vector>

namespace quillory::markdown {

struct Abbreviation {
  std::string term;
  std::string title;
};

struct AbbreviationDefinitions {
  std::string text;  // every line but the definitions, each followed by LF
  std::vector<Abbreviation> abbreviations;
};

// Takes the definition lines out of `text`; this is the first line pass, so
// the text returned always ends with LF and has no CR LF.
AbbreviationDefinitions extract_abbreviations(std::string text);

// Wraps the terms of `abbreviations` in `text`. Each pass sees the text left
// by the one before, so terms also match inside earlier titles. Definitions
// can feed each other without end ("*[a]: a a" twice grows the text
// threefold per pass), so the passes stop once the text has grown far past
// the input or their total work is spent; the definitions left are skipped.
std::string apply_abbreviations(std::string text, const std::vector<Abbreviation>& abbreviations);

}  // namespace quillory::markdown
