// Hands the spelling settings to the host's checker: the installed
// dictionaries are asked for at start and again on request (the settings
// page asks when it shows them, so a dictionary installed meanwhile is
// offered), then every change of "Spell Check" or of
// the chosen languages reaches the host. Failures are logged; the editor
// works on without underlines.

import { useCallback, useEffect, useMemo, useState } from "react";
import { spelling, type SpellingDictionaries } from "../platform/backend";
import { effectiveSpellingLanguages } from "../preferences/spelling";

export const DICTIONARIES_FAILED = "Failed to list spelling dictionaries:";
export const SPELLING_FAILED = "Failed to configure spell checking:";

const NONE: SpellingDictionaries = { dictionaries: [], default: null };

export interface SpellChecking {
  /** The installed dictionaries; null until known. */
  installed: SpellingDictionaries | null;
  /** The languages checked against. */
  languages: string[];
  /** Asks for the installed dictionaries again. */
  refresh: () => void;
}

export function useSpellChecking(enabled: boolean, stored: readonly string[]): SpellChecking {
  const [installed, setInstalled] = useState<SpellingDictionaries | null>(null);
  const [asked, setAsked] = useState(0);
  useEffect(() => {
    let live = true;
    spelling.dictionaries().then(
      (answer) => live && setInstalled((known) => (sameDictionaries(known, answer ?? NONE) ? known : (answer ?? NONE))),
      (error: unknown) => {
        console.error(DICTIONARIES_FAILED, error);
        if (live) setInstalled((known) => known ?? NONE);
      },
    );
    return () => {
      live = false;
    };
  }, [asked]);
  const refresh = useCallback(() => setAsked((n) => n + 1), []);

  const languages = useMemo(
    () => (installed ? effectiveSpellingLanguages(stored, installed) : []),
    [stored, installed],
  );
  const key = languages.join(" ");
  useEffect(() => {
    if (installed === null) return;
    spelling
      .configure(enabled, key === "" ? [] : key.split(" "))
      .catch((error: unknown) => console.error(SPELLING_FAILED, error));
  }, [enabled, key, installed]);

  return { installed, languages, refresh };
}

function sameDictionaries(a: SpellingDictionaries | null, b: SpellingDictionaries): boolean {
  return a !== null && JSON.stringify(a) === JSON.stringify(b);
}
