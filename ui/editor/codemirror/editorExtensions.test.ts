import { EditorState } from "@codemirror/state";
import { replaceLoneSurrogates } from "./editorExtensions";

describe("replaceLoneSurrogates", () => {
  const edit = (doc: string, from: number, to: number, insert: string) =>
    EditorState.create({ doc, extensions: replaceLoneSurrogates })
      .update({ changes: { from, to, insert } })
      .state.doc.toString();

  it.each<[string, string, number, number, string, string]>([
    ["a pasted lone high surrogate", "ab", 1, 1, "x\uD800y", "ax\uFFFDyb"],
    ["a pasted lone low surrogate", "ab", 2, 2, "\uDC00", "ab\uFFFD"],
    ["a pasted pair, which stays", "ab", 1, 1, "\uD83D\uDE00", "a\uD83D\uDE00b"],
    ["a high half typed before the low half it completes", "a\uDE00", 1, 1, "\uD83D", "a\uD83D\uDE00"],
    ["deleting a pair's high half leaves its low half lone", "a\uD83D\uDE00b", 1, 2, "", "a\uFFFDb"],
    ["a pair just outside the edit, which stays", "\uD83D\uDE00", 2, 2, "z", "\uD83D\uDE00z"],
  ])("%s", (_, doc, from, to, insert, expected) => {
    expect(edit(doc, from, to, insert)).toBe(expected);
  });
});
