// Replacing what find found: the current match, or every match at once.
// Pure: each returns the new text (applied by the editor as one undo step)
// or a reason it changed nothing. In regular-expression mode the replacement
// may name the match's groups ($1, $<name>, $& for the whole match, $$ for
// a dollar sign); otherwise it is taken literally.

import { findMatches, findPattern, type FindOptions, type INVALID_REGEX, type Match } from "./find";

export type ReplaceResult =
  | { ok: true; text: string; count: number; /** Offset just after the last replacement. */ end: number }
  | { ok: false; reason: typeof INVALID_REGEX | "no match" };

/** `template` with `$` references filled from `match`, as String.prototype.replace fills them. */
export function expandReplacement(template: string, match: RegExpExecArray): string {
  return template.replace(/\$(\$|&|<([^>]*)>|(\d{1,2}))/g, (whole, token: string, name?: string, digits?: string) => {
    if (token === "$") return "$";
    if (token === "&") return match[0];
    if (name !== undefined) {
      const groups = match.groups;
      return groups && Object.hasOwn(groups, name) ? (groups[name] ?? "") : whole;
    }
    // "$12" with fewer than twelve groups is "$1" followed by "2".
    let n = Number(digits);
    let rest = "";
    if (n >= match.length && digits!.length === 2) {
      n = Number(digits![0]);
      rest = digits![1];
    }
    if (n === 0 || n >= match.length) return whole;
    return (match[n] ?? "") + rest;
  });
}

/** What `match` becomes: the literal replacement, or the expanded template in regular-expression mode. */
function replacementFor(
  text: string,
  match: Match,
  replacement: string,
  options: FindOptions,
  pattern: RegExp | null,
): string {
  if (!options.regex || pattern === null) return replacement;
  pattern.lastIndex = match.from;
  const exec = pattern.exec(text);
  return exec && exec.index === match.from ? expandReplacement(replacement, exec) : replacement;
}

function patternFor(term: string, options: FindOptions): RegExp | null {
  return options.regex ? findPattern(term, options) : null;
}

/**
 * Replaces every match, left to right without overlap (overlapping plain
 * occurrences: the later one of two that overlap is left out).
 */
export function replaceAll(text: string, term: string, replacement: string, options: FindOptions): ReplaceResult {
  const found = findMatches(text, term, options);
  if (!found.ok) return found;
  const pattern = patternFor(term, options);
  let out = "";
  let copied = 0;
  let count = 0;
  for (const match of found.matches) {
    if (match.from < copied) continue;
    out += text.slice(copied, match.from) + replacementFor(text, match, replacement, options, pattern);
    copied = match.to;
    count++;
  }
  if (count === 0) return { ok: false, reason: "no match" };
  const end = out.length;
  return { ok: true, text: out + text.slice(copied), count, end };
}

/**
 * Replaces the match that starts at `at` or, when none does any more (the
 * text changed), the first one after it, else the first of all.
 */
export function replaceOne(
  text: string,
  term: string,
  replacement: string,
  options: FindOptions,
  at: number,
): ReplaceResult {
  const found = findMatches(text, term, options);
  if (!found.ok) return found;
  const match = found.matches.find((m) => m.from >= at) ?? found.matches[0];
  if (!match) return { ok: false, reason: "no match" };
  const inserted = replacementFor(text, match, replacement, options, patternFor(term, options));
  return {
    ok: true,
    text: text.slice(0, match.from) + inserted + text.slice(match.to),
    count: 1,
    end: match.from + inserted.length,
  };
}

/** The index of the first of `offsets` at or after `at`, wrapping to the first; -1 for none. */
export function indexAtOrAfter(offsets: readonly number[], at: number): number {
  if (offsets.length === 0) return -1;
  const index = offsets.findIndex((offset) => offset >= at);
  return index < 0 ? 0 : index;
}

export function replacedLabel(count: number): string {
  return `${count} replaced`;
}
