// Which dictionaries spell checking uses: the user's stored choice laid over
// what is installed. A stored language whose dictionary is not installed
// (removed since, or a settings file from another machine) is dropped
// without complaint; with none left, the system's default is used.

import type { SpellingDictionaries } from "../platform/backend";

/** The languages to check: the stored ones that are installed, in the installed list's order; else the default. */
export function effectiveSpellingLanguages(stored: readonly string[], installed: SpellingDictionaries): string[] {
  const chosen = new Set(stored);
  const kept = installed.dictionaries.map((d) => d.tag).filter((tag) => chosen.has(tag));
  if (kept.length > 0) return kept;
  return installed.default === null ? [] : [installed.default];
}

/**
 * The languages after the user switched `tag` on or off, from the ones in
 * use: at least one stays, so switching off the last one does nothing.
 */
export function toggleSpellingLanguage(
  current: readonly string[],
  tag: string,
  installed: SpellingDictionaries,
): string[] {
  if (!current.includes(tag))
    return installed.dictionaries.map((d) => d.tag).filter((t) => t === tag || current.includes(t));
  return current.length > 1 ? current.filter((t) => t !== tag) : [...current];
}
