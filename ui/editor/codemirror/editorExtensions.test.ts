import { EditorSelection, EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { replaceLoneSurrogates, selectWordOnContextMenu } from "./editorExtensions";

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

describe("selectWordOnContextMenu", () => {
  const doc = "one  mispeled word";
  it.each<[string, [number, number], number | null, [number, number]]>([
    ["a caret elsewhere: the word under the pointer", [0, 0], 7, [5, 13]],
    ["a selection elsewhere: the word under the pointer", [0, 3], 15, [14, 18]],
    ["inside the selection: the selection stays", [2, 10], 6, [2, 10]],
    ["between words: a caret there", [0, 0], 4, [4, 4]],
    ["outside the text: nothing changes", [0, 3], null, [0, 3]],
  ])("%s", (_, [anchor, head], pointer, [from, to]) => {
    const view = new EditorView({
      state: EditorState.create({
        doc,
        selection: EditorSelection.single(anchor, head),
        extensions: [selectWordOnContextMenu],
      }),
      parent: document.body,
    });
    vi.spyOn(view, "posAtCoords").mockReturnValue(pointer);
    const event = new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 1, clientY: 1 });
    view.contentDOM.dispatchEvent(event);
    expect([view.state.selection.main.from, view.state.selection.main.to]).toEqual([from, to]);
    expect(event.defaultPrevented).toBe(false);
    view.destroy();
  });
});
