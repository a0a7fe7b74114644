import { useEffect } from "react";
import type { SpellChecking } from "../../window/useSpellChecking";
import { toggleSpellingLanguage } from "../../preferences/spelling";
import { SettingsRow } from "./SettingsGroup";

export const NO_DICTIONARIES = "No dictionaries installed";
export const LISTING_DICTIONARIES = "Looking for dictionaries...";

interface SpellingLanguagesProps {
  title: string;
  spelling: SpellChecking;
  onChange: (tags: string[]) => void;
}

/** One check box per installed dictionary; the last one checked cannot be cleared. */
export function SpellingLanguages({ title, spelling, onChange }: SpellingLanguagesProps) {
  const { installed, languages, refresh } = spelling;
  useEffect(refresh, [refresh]);
  const subtitle =
    installed === null
      ? LISTING_DICTIONARIES
      : installed.dictionaries.length === 0
        ? NO_DICTIONARIES
        : "Dictionaries to check against";
  return (
    <SettingsRow title={title} subtitle={subtitle}>
      {installed !== null && installed.dictionaries.length > 0 && (
        <fieldset aria-label={title} className="flex max-h-48 flex-col gap-1.5 overflow-y-auto text-sm">
          {installed.dictionaries.map(({ tag, name }) => {
            const checked = languages.includes(tag);
            return (
              <label key={tag} className="flex items-center gap-2 whitespace-nowrap">
                <input
                  type="checkbox"
                  className="accent-accent"
                  checked={checked}
                  disabled={checked && languages.length === 1}
                  onChange={() => onChange(toggleSpellingLanguage(languages, tag, installed))}
                />
                {name}
              </label>
            );
          })}
        </fieldset>
      )}
    </SettingsRow>
  );
}
