import { EditorState } from "@codemirror/state";
import { applyChanges } from "./editorInput";

describe("the text handed to the application", () => {
  it.each([
    ["one insertion", "hello", [{ from: 5, insert: " world" }]],
    [
      "a replacement and a deletion",
      "abcdef",
      [
        { from: 0, to: 1, insert: "X" },
        { from: 3, to: 5 },
      ],
    ],
    [
      "several insertions",
      "a\nb\nc",
      [
        { from: 0, insert: "1" },
        { from: 2, insert: "2" },
        { from: 5, insert: "3" },
      ],
    ],
  ])("follows %s like the editor's own copy", (_, initial, changes) => {
    const state = EditorState.create({ doc: initial });
    const tr = state.update({ changes });
    expect(applyChanges(initial, tr.changes)).toBe(tr.state.doc.toString());
  });
});
