import type { SpellingDictionaries } from "../platform/backend";
import { effectiveSpellingLanguages, toggleSpellingLanguage } from "./spelling";

const installed: SpellingDictionaries = {
  dictionaries: [
    { tag: "de_DE", name: "German (Germany)" },
    { tag: "en_GB", name: "English (United Kingdom)" },
    { tag: "en_US", name: "English (United States)" },
  ],
  default: "en_US",
};

describe("effectiveSpellingLanguages", () => {
  it.each<[string, string[], SpellingDictionaries, string[]]>([
    ["nothing stored: the default", [], installed, ["en_US"]],
    ["the stored ones, in the installed order", ["en_GB", "de_DE"], installed, ["de_DE", "en_GB"]],
    ["an uninstalled one is dropped", ["nl_NL", "en_GB"], installed, ["en_GB"]],
    ["none left: the default", ["nl_NL"], installed, ["en_US"]],
    ["no dictionary at all: none", ["en_US"], { dictionaries: [], default: null }, []],
  ])("%s", (_, stored, dictionaries, expected) => {
    expect(effectiveSpellingLanguages(stored, dictionaries)).toEqual(expected);
  });
});

describe("toggleSpellingLanguage", () => {
  it.each<[string, string[], string, string[]]>([
    ["adds one, in the installed order", ["en_US"], "de_DE", ["de_DE", "en_US"]],
    ["removes one of several", ["de_DE", "en_US"], "de_DE", ["en_US"]],
    ["keeps the last one", ["en_US"], "en_US", ["en_US"]],
  ])("%s", (_, current, tag, expected) => {
    expect(toggleSpellingLanguage(current, tag, installed)).toEqual(expected);
  });
});
