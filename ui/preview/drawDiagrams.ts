// Mermaid diagrams in the rendered document: every "pre code.language-mermaid"
// block becomes an SVG drawing, one after the other. The diagram library is
// large, so it is loaded the first time a document holds a diagram, in a
// frame of its own (diagramFrame), and set up once: it never scans the page
// itself, uses its dark theme (its light one for an exported document),
// inserts no error drawings of its own, and runs at its strict security level
// (labels are sanitized and click callbacks are not bound), since a document
// is outside input.

import type { Mermaid } from "mermaid";
import { loadMermaidFrame } from "./diagramFrame";

export const DIAGRAM_FRAME_CLASSES =
  "mermaid-rendered flex justify-center my-6 bg-white/5 p-6 rounded-xl border border-border shadow-lg";
export const DIAGRAM_ERROR_HTML =
  '<div class="p-4 bg-red-500/10 border border-red-500 rounded text-red-500 font-mono text-xs">Mermaid Syntax Error: Check your syntax</div>';

let loading: Promise<Mermaid> | null = null;

function loadMermaid(): Promise<Mermaid> {
  // A library that failed to load is tried again by the next document with a diagram.
  loading ??= loadMermaidFrame().then(
    (mermaid) => {
      mermaid.initialize({
        startOnLoad: false,
        theme: "dark",
        securityLevel: "strict",
        suppressErrorRendering: true,
      });
      return mermaid;
    },
    (error: unknown) => {
      loading = null;
      throw error;
    },
  );
  return loading;
}

/** "mermaid-" and up to nine base-36 digits of a random fraction. */
export function diagramId(random: number = Math.random()): string {
  return `mermaid-${random.toString(36).substring(2, 11)}`;
}

/** The diagram colours: dark for the preview, light for an exported document. */
export type DiagramTheme = "dark" | "light";

/** Mermaid's light theme for one diagram, ahead of the diagram's own settings. */
const LIGHT_DIRECTIVE = '%%{init: {"theme": "default"}}%%\n';

/** How long the page waits, where it cannot tell when it is idle, before it loads the diagram library ahead. */
const IDLE_WAIT_MS = 500;

/**
 * Loads the diagram library ahead, once the page is idle, for a document
 * whose diagrams are still to be drawn: loading it is a long stretch of
 * work, and so is the first diagram, which then need not come in the same
 * frame.
 */
export function loadDiagramsAhead(): void {
  if (loading) return;
  const whenIdle = window.requestIdleCallback ?? ((run: () => void) => window.setTimeout(run, IDLE_WAIT_MS));
  whenIdle(() => void loadMermaid());
}

/**
 * Draws the diagrams under `root` in document order, each finished before the
 * next starts, and answers the frames made for them. Stops early once
 * `isCurrent` turns false: a stale result is never shown, so drawing the
 * rest would be wasted.
 */
export async function drawDiagrams(
  root: Element,
  isCurrent: () => boolean,
  theme: DiagramTheme = "dark",
): Promise<Element[]> {
  const blocks = Array.from(root.querySelectorAll("pre code.language-mermaid"));
  const frames: Element[] = [];
  if (blocks.length === 0) return frames;
  const mermaid = await loadMermaid();
  for (const code of blocks) {
    if (!isCurrent()) return frames;
    const pre = code.closest("pre")!;
    try {
      const source = (code.textContent ?? "").trim();
      const { svg } = await mermaid.render(diagramId(), theme === "light" ? LIGHT_DIRECTIVE + source : source);
      const frame = root.ownerDocument.createElement("div");
      frame.className = DIAGRAM_FRAME_CLASSES;
      frame.innerHTML = svg;
      pre.replaceWith(frame);
      frames.push(frame);
    } catch {
      code.innerHTML = DIAGRAM_ERROR_HTML;
    }
  }
  return frames;
}
