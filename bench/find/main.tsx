// Find in a 20,000-line document, in a real WebKit page: the time from a key
// press to the next painted frame, with the find bar open, for typing the term
// in the find field, stepping to the next occurrence, and typing in the
// editor. "sync" is the part that blocks the page's only thread before it can
// take the next key; "frame" runs until the frame after the update.

import { useRef, useState } from "react";
import { createRoot } from "react-dom/client";
import { flushSync } from "react-dom";
import "../../ui/styles/index.css";
import FindBar from "../../ui/editor/FindBar";
import FindHighlights from "../../ui/editor/FindHighlights";
import MarkdownEditor from "../../ui/editor/MarkdownEditor";
import SearchMarkers from "../../ui/editor/SearchMarkers";
import { useFind } from "../../ui/editor/useFind";
import { useScrollToMatch } from "../../ui/editor/useScrollToMatch";

const LINES = 20_000;
/** "count" draws neither highlights nor markers, "markers" only the markers, anything else both. */
const LAYERS = new URLSearchParams(location.search).get("layers") ?? "all";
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

function Bench({ initial }: { initial: string }) {
  const [text, setText] = useState(initial);
  const editorRef = useRef<HTMLTextAreaElement>(null);
  const selectionRef = useRef({ start: 0, end: 0 });
  find = useFind(text);
  useScrollToMatch({ editorRef, text, fontSize: 16, ...find });
  const currentOffset = find.searchMatchIndex >= 0 ? find.searchMatches[find.searchMatchIndex] : -1;
  const showHighlights = LAYERS !== "count" && LAYERS !== "markers" && find.isSearchVisible && find.searchTerm !== "";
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
        highlights={
          showHighlights ? <FindHighlights text={text} searchTerm={find.searchTerm} currentOffset={currentOffset} fontSize={16} /> : undefined
        }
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

async function measure(step: () => void): Promise<{ sync: number; frame: number }> {
  const t0 = performance.now();
  step();
  const t1 = performance.now();
  await nextFrame();
  return { sync: t1 - t0, frame: performance.now() - t0 };
}

function summary(name: string, samples: { sync: number; frame: number }[]) {
  const stat = (values: number[]) => {
    const sorted = [...values].sort((a, b) => a - b);
    const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
    return { median: +at(0.5).toFixed(1), p95: +at(0.95).toFixed(1), max: +sorted[sorted.length - 1].toFixed(1) };
  };
  const matches = find.searchMatches.length;
  console.log(`BENCH ${JSON.stringify({ name, runs: samples.length, matches, sync: stat(samples.map((s) => s.sync)), frame: stat(samples.map((s) => s.frame)) })}`);
}

async function typeTerm(term: string) {
  const field = document.querySelector<HTMLInputElement>('input[placeholder="Find..."]')!;
  const samples = [];
  for (let i = 1; i <= term.length; i++) samples.push(await measure(() => typeInto(field, term.slice(0, i))));
  return samples;
}

async function typeInEditor() {
  const area = document.querySelector("textarea")!;
  const samples = [];
  for (let i = 0; i < 20; i++) {
    const at = Math.floor(area.value.length / 2) + i;
    area.focus();
    area.setSelectionRange(at, at);
    // Inserted as typing does: the browser edits its text in place and fires the input event.
    samples.push(await measure(() => document.execCommand("insertText", false, "x")));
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
