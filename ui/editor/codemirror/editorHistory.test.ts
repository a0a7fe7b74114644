import { EditorHistory, HISTORY_LIMIT } from "./editorHistory";
import { applyPatch, commonPrefixLength, commonSuffixLength, diffText } from "../../documents/textDiff";

/**
 * Types `word` one character at a time, `gapMs` apart, starting at `t`, at
 * the end of `from` or before its `tail`; returns the text and the time after.
 */
function type(
  history: EditorHistory,
  from: string,
  word: string,
  t: number,
  gapMs: number,
  tail = "",
): [string, number] {
  let text = from;
  for (const ch of word) {
    t += gapMs;
    history.recordTyping(text + tail, text + ch + tail, t, { at: text.length, typed: ch, replacedSelection: false });
    text += ch;
  }
  return [text + tail, t];
}

/** Types `ch` over the whole of `text` selected, at `t`. */
function typeOver(history: EditorHistory, text: string, ch: string, t: number): string {
  history.recordTyping(text, ch, t, { at: 0, typed: ch, replacedSelection: true });
  return ch;
}

describe("snapshots from typing", () => {
  it("takes one step per letter typed slowly", () => {
    const h = new EditorHistory("", 0);
    const [text] = type(h, "", "abc", 0, 1600);
    expect(h.undo(text)).toBe("ab");
    expect(h.undo("ab")).toBe("a");
    expect(h.undo("a")).toBe("");
    expect(h.undo("")).toBeNull();
  });

  it.each([
    ["at the end of the text", ""],
    ["before the text's last line break", "\n"],
    ["in the middle of a line", " rest of the line\n\nnext paragraph."],
  ])("takes one step for a word typed quickly %s", (_, tail) => {
    const h = new EditorHistory(`start ${tail}`, 0);
    const [text] = type(h, "start ", "word", 0, 50, tail);
    expect(h.undo(text)).toBe(`start ${tail}`);
    expect(h.undo(`start ${tail}`)).toBeNull();
  });

  it("takes one step for a word typed quickly and its space", () => {
    const h = new EditorHistory("", 0);
    const [text] = type(h, "", "word ", 0, 50);
    expect(h.undo(text)).toBe("");
  });

  it("first returns to the latest snapshot, then to earlier ones", () => {
    const h = new EditorHistory("", 0);
    let [text, t] = type(h, "", "one ", 0, 50);
    [text, t] = type(h, text, "tw", t, 50);
    expect(h.undo(text)).toBe("one ");
    expect(h.undo("one ")).toBe("");
    expect(h.redo(t)).toBe("one ");
    expect(h.redo(t)).toBe("one tw");
    expect(h.redo(t)).toBeNull();
  });

  it("snapshots a change of more than ten characters at once", () => {
    const h = new EditorHistory("", 0);
    h.recordTyping("", "a pasted paragraph", 10, { at: 0, typed: "a pasted paragraph", replacedSelection: false });
    expect(h.size).toBe(2);
  });

  it.each([
    ["typed quickly", 0, 50],
    ["after a pause", 5000, 50],
    ["typed slowly after a pause", 5000, 1000],
  ])("takes typing over a selection and the word after it back in one step, %s", (_, pause, gapMs) => {
    const h = new EditorHistory("the old text", 0);
    const [text, t] = type(h, typeOver(h, "the old text", "R", pause + 10), "eplaced", pause + 10, gapMs);
    expect(text).toBe("Replaced");
    expect(h.undo(text)).toBe("the old text");
    expect(h.redo(t)).toBe("Replaced");
  });

  it("starts a new step with the first key after a pause, not after it", () => {
    const h = new EditorHistory("", 0);
    const [one, t] = type(h, "", "one", 0, 50);
    const [text] = type(h, one, "two", t + 5000, 50);
    expect(h.undo(text)).toBe("one");
    expect(h.undo("one")).toBe("");
  });

  it("keeps a paste as a step of its own between the typing around it", () => {
    const h = new EditorHistory("", 0);
    const [typed, t] = type(h, "", "ab", 0, 50);
    const pasted = typed + "a pasted paragraph";
    h.recordTyping(typed, pasted, t + 50, { at: typed.length, typed: "a pasted paragraph", replacedSelection: false });
    const [text] = type(h, pasted, "c", t + 100, 50);
    expect(h.undo(text)).toBe(pasted);
    expect(h.undo(pasted)).toBe("ab");
    expect(h.undo("ab")).toBe("");
  });

  it("does nothing on undo with a single unchanged snapshot", () => {
    const h = new EditorHistory("start", 0);
    expect(h.undo("start")).toBeNull();
    expect(h.redoSize).toBe(0);
  });

  it("never pushes a snapshot equal to the latest", () => {
    const h = new EditorHistory("x", 0);
    h.push("x", 1, true);
    expect(h.size).toBe(1);
  });

  it("clears the redo list when anything is typed", () => {
    const h = new EditorHistory("", 0);
    h.push("a ", 1, true);
    h.undo("a ");
    expect(h.redoSize).toBe(1);
    h.recordTyping("", "b", 2, { at: 0, typed: "b", replacedSelection: false });
    expect(h.redoSize).toBe(0);
  });

  it("keeps at most the newest hundred snapshots", () => {
    const h = new EditorHistory("0", 0);
    for (let i = 1; i <= HISTORY_LIMIT + 20; i++) h.push(String(i), i, true);
    expect(h.size).toBe(HISTORY_LIMIT);
    let text: string | null = h.latest;
    let oldest = text;
    while ((text = h.undo(text)) !== null) oldest = text;
    expect(oldest).toBe(String(21));
  });

  it("a reset makes the history one text with nothing to redo", () => {
    const h = new EditorHistory("", 0);
    h.push("a ", 1, true);
    h.undo("a ");
    h.reset("other", 5);
    expect([h.size, h.redoSize, h.latest]).toEqual([1, 0, "other"]);
  });
});

describe("patches worked out after the key", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  /** Runs the same seeded edits, undos and redos on two histories; `settleEvery` tells after which steps timers run. */
  function replay(seed: number, settleEvery: (step: number) => boolean): (string | null)[] {
    vi.useFakeTimers();
    let state = seed;
    const next = (n: number) => {
      state = (state * 1103515245 + 12345) % 2147483648;
      return state % n;
    };
    const h = new EditorHistory("start of a document", 0);
    let text = h.latest;
    const seen: (string | null)[] = [];
    for (let step = 0; step < 300; step++) {
      const choice = next(10);
      if (choice < 5) {
        const at = next(text.length + 1);
        const before = text;
        const removed = next(2);
        text = text.slice(0, at) + "abc "[next(4)] + text.slice(at + removed);
        h.recordTyping(before, text, step * 500, { at, typed: text.charAt(at), replacedSelection: removed > 0 });
      } else if (choice < 7) {
        const undone = h.undo(text);
        seen.push(undone);
        text = undone ?? text;
      } else if (choice < 9) {
        const redone = h.redo(step * 500);
        seen.push(redone);
        text = redone ?? text;
      } else {
        h.push(text.toUpperCase(), step * 500, true);
        text = text.toUpperCase();
      }
      seen.push(`${h.size}/${h.redoSize}`);
      if (settleEvery(step)) vi.runAllTimers();
    }
    for (let undone = h.undo(text); undone !== null; undone = h.undo(undone)) seen.push(undone);
    return seen;
  }

  it.each([1, 2, 3])("gives the same undos and redos whenever the work is done (seed %i)", (seed) => {
    const settledAtOnce = replay(seed, () => true);
    expect(replay(seed, () => false)).toEqual(settledAtOnce);
    expect(replay(seed, (step) => step % 3 === 0)).toEqual(settledAtOnce);
  });
});

describe("text patches", () => {
  const big = "x".repeat(5000);
  it.each([
    ["", "abc"],
    ["abc", ""],
    ["abc", "abc"],
    ["hello world", "hello brave world"],
    ["aaaa", "aaaaa"],
    [big + "middle" + big, big + "centre" + big],
    [big, big + "tail"],
    ["head" + big, big],
  ])("%#: turns one text into the other", (from, to) => {
    expect(applyPatch(from, diffText(from, to))).toBe(to);
  });

  it("finds the common ends across whole blocks", () => {
    const a = big + "A" + big;
    const b = big + "BB" + big;
    expect(commonPrefixLength(a, b)).toBe(5000);
    expect(commonSuffixLength(a, b, 5000)).toBe(5000);
  });
});
