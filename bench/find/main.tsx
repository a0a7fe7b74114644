// Find in a 20,000-line document, in a real WebKit page, for typing the term
// in the find field, stepping to the next occurrence, and typing in the
// editor with the bar open. "sync" is the part of a key press that blocks the
// page's only thread before it can take the next key; "shown" runs until the
// first painted frame that shows the new count (and with it the recounted
// highlights and markers).

import { useRef, useState } from "react";
import type { RefObject } from "react";
import { createRoot } from "react-dom/client";
import { flushSync } from "react-dom";
import "../../ui/styles/index.css";
import FindBar from "../../ui/editor/views/FindBar";
import MarkdownEditor from "../../ui/editor/views/MarkdownEditor";
import type { EditorHandle } from "../../ui/editor/codemirror/editorHandle";
import SearchMarkers from "../../ui/editor/views/SearchMarkers";
import { findOccurrences, matchCountLabel } from "../../ui/documents/find";
import { useFind } from "../../ui/editor/hooks/useFind";
import { useScrollToMatch } from "../../ui/editor/hooks/useScrollToMatch";

const LINES = 20_000;
/** "count" draws neither highlights nor markers; anything else draws both. */
const LAYERS = new URLSearchParams(location.search).get("layers") ?? "all";
const HIDDEN = { searchTerm: "", isSearchVisible: false, searchMatches: [], searchMatchIndex: -1 };
const WORDS = ["alpha", "beta", "gamma", "delta", "notes", "quill", "markdown", "render", "table", "list"];

function makeDocument(): string {
  const lines: string[] = [];
  for (let i = 0; i < LINES; i++) {
    if (i % 50 === 0) lines.push(`## Section ${i / 50}`);
    else {
      const words = Array.from({ length: 8 + (i % 7) }, (_, j) => WORDS[(i * 7 + j * 3) % WORDS.length]);
      if (i % 97 === 0) words.push("needle");
      lines.push(words.join(" "));
    }
  }
  return lines.join("\n");
}

let find: ReturnType<typeof useFind>;

let editor: RefObject<EditorHandle | null>;
let shownText = "";

function Bench({ initial }: { initial: string }) {
  const [text, setText] = useState(initial);
  const editorRef = useRef<EditorHandle>(null);
  const selectionRef = useRef({ start: 0, end: 0 });
  editor = editorRef;
  shownText = text;
  find = useFind(text);
  useScrollToMatch({ editorRef, text, fontSize: 16, ...find });
  const drawn = LAYERS === "count" ? HIDDEN : find;
  return (
    <div className="relative h-full w-full">
      <FindBar
        isVisible={find.isSearchVisible}
        searchTerm={find.searchTerm}
        onSearchTermChange={find.setSearchTerm}
        matchCount={find.searchMatches.length}
        onNext={find.findNext}
        onPrev={find.findPrev}
        onClose={find.closeFind}
      />
      <MarkdownEditor
        value={text}
        onChange={setText}
        editorRef={editorRef}
        selectionRef={selectionRef}
        fontSize={16}
        showLineNumbers={false}
        activeLine={0}
        onCursorChange={() => {}}
        searchTerm={drawn.searchTerm}
        isSearchVisible={drawn.isSearchVisible}
        searchMatches={drawn.searchMatches}
        searchMatchIndex={drawn.searchMatchIndex}
      >
        {LAYERS !== "count" && <SearchMarkers text={text} searchTerm={find.searchTerm} />}
      </MarkdownEditor>
    </div>
  );
}

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

/** Replaces a short field's value and fires the input event React listens to. */
function typeInto(field: HTMLInputElement | HTMLTextAreaElement, value: string) {
  const proto = field instanceof HTMLInputElement ? HTMLInputElement.prototype : HTMLTextAreaElement.prototype;
  Object.getOwnPropertyDescriptor(proto, "value")!.set!.call(field, value);
  field.dispatchEvent(new Event("input", { bubbles: true }));
}

/** Whether the find bar shows the count of `term` in `text`; worked out before the clock starts. */
function countShown(text: string, term: string): () => boolean {
  if (term === "") return () => true;
  const label = matchCountLabel(findOccurrences(text, term).length);
  return () => document.querySelector('[data-testid="find-count"]')?.textContent === label;
}

async function measure(step: () => void, shown: () => boolean = () => true): Promise<{ sync: number; shown: number }> {
  const t0 = performance.now();
  step();
  const t1 = performance.now();
  await nextFrame();
  while (!shown()) await nextFrame();
  return { sync: t1 - t0, shown: performance.now() - t0 };
}

function summary(name: string, samples: { sync: number; shown: number }[]) {
  const stat = (values: number[]) => {
    const sorted = [...values].sort((a, b) => a - b);
    const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
    return { median: +at(0.5).toFixed(1), p95: +at(0.95).toFixed(1), max: +sorted[sorted.length - 1].toFixed(1) };
  };
  const matches = find.searchMatches.length;
  console.log(
    `BENCH ${JSON.stringify({ name, runs: samples.length, matches, sync: stat(samples.map((s) => s.sync)), shown: stat(samples.map((s) => s.shown)) })}`,
  );
}

async function typeTerm(term: string) {
  const field = document.querySelector<HTMLInputElement>('input[placeholder="Find..."]')!;
  const samples = [];
  for (let i = 1; i <= term.length; i++) {
    const typed = term.slice(0, i);
    const shown = countShown(shownText, typed);
    samples.push(await measure(() => typeInto(field, typed), shown));
  }
  return samples;
}

async function typeInEditor() {
  const handle = editor.current!;
  const samples = [];
  for (let i = 0; i < 20; i++) {
    const at = (find.searchMatches[0] ?? 0) + i;
    const shown = countShown(`${shownText.slice(0, at)}x${shownText.slice(at)}`, find.searchTerm);
    handle.focus();
    handle.setSelectionRange(at, at);
    // The editor puts the page's selection where its own is at its next frame.
    await nextFrame();
    // Inserted as typing does: the browser edits its text in place and fires the input event.
    samples.push(await measure(() => document.execCommand("insertText", false, "x"), shown));
  }
  return samples;
}

async function scenario(term: string) {
  flushSync(() => find.openFind());
  await nextFrame();
  const typing = [];
  for (let round = 0; round < 5; round++) {
    typing.push(...(await typeTerm(term)));
    await measure(() => typeInto(document.querySelector<HTMLInputElement>('input[placeholder="Find..."]')!, ""));
  }
  await typeTerm(term);
  summary(`type "${term}" in the find field`, typing);
  console.log(`PROGRESS typed "${term}"`);

  const stepping = [];
  for (let i = 0; i < 20; i++) stepping.push(await measure(() => flushSync(() => find.findNext())));
  summary(`next occurrence of "${term}"`, stepping);

  summary(`keystroke in the editor, bar open on "${term}"`, await typeInEditor());
  flushSync(() => find.closeFind());
  await nextFrame();
}

async function run() {
  const root = createRoot(document.getElementById("root")!);
  const t0 = performance.now();
  flushSync(() => root.render(<Bench initial={makeDocument()} />));
  await nextFrame();
  console.log(`PROGRESS first frame after ${(performance.now() - t0).toFixed(0)} ms`);
  summary("keystroke in the editor, bar closed", await typeInEditor());
  await scenario("needle");
  await scenario("alpha");
  await scenario("a");
  console.log("BENCH_DONE");
  // A page with a single history entry may close its window, which ends the browser.
  window.close();
}

void run();
