// Renders the editor's text to preview HTML through the backend: as soon as
// a document entered is on screen, 150 ms after the last edit otherwise.
// Renders may finish out of order; only the latest request's answer is kept.
// The HTML of the last few documents is kept with the text it was rendered
// from (recentPreviews.ts), so entering one of them again asks the backend
// for nothing; the pane keeps its nodes in the same entries.
// A large document (LARGE_DOCUMENT_CHARS) is not rendered until the user
// asks for it (once per document): showing it would keep the window busy
// for a long time.

import { useCallback, useEffect, useRef, useState } from "react";
import { renderMarkdown } from "../platform/backend";
import { LARGE_DOCUMENT_CHARS } from "../documents/largeDocument";
import { RecentPreviews } from "./recentPreviews";
import { escapeHtml } from "./sanitize";

export const PREVIEW_RENDER_DELAY_MS = 150;
export const PARSE_FAILED = "Failed to parse markdown:";

export function renderErrorHtml(error: unknown): string {
  const text = error instanceof Error ? error.message : String(error);
  return `<div class="text-red-500">Error parsing markdown: ${escapeHtml(text)}</div>`;
}

const NO_PATH = () => null;
const NO_DOCUMENT = () => undefined;

/**
 * `pathOf` names the file of the text being rendered, read when a render is
 * requested; `previewPath` is the file of the text `previewHtml` shows, so
 * the two always change together. `documentOf` names the document (its tab)
 * whose long text the user asked to see with `renderAnyway`, and whose
 * HTML is kept in `recentPreviews`; `previewDocumentId` is the document
 * `previewHtml` shows.
 */
export function usePreviewRender(
  pathOf: () => string | null = NO_PATH,
  documentOf: () => string | undefined = NO_DOCUMENT,
): {
  previewHtml: string;
  previewPath: string | null;
  previewDocumentId: string | undefined;
  /** The document is too long to be rendered unasked; `previewHtml` is empty. */
  previewPaused: boolean;
  renderNow: (text: string) => void;
  renderSoon: (text: string) => void;
  renderAfterPaint: (text: string) => void;
  renderAnyway: (text: string) => void;
  /** The previews of the shown document and the last few left, for the pane to keep its nodes in. */
  recentPreviews: RecentPreviews;
  /** Forgets the previews of every document but those in `open`. */
  keepOnly: (open: readonly string[]) => void;
} {
  const [preview, setPreview] = useState<{ html: string; path: string | null; document?: string; paused?: boolean }>({
    html: "",
    path: null,
  });
  // The shown document's HTML is kept among them.
  const [rendered] = useState(() => new RecentPreviews());
  const documentOfRef = useRef(documentOf);
  documentOfRef.current = documentOf;
  const unpaused = useRef(new Set<string | undefined>());
  const pathOfRef = useRef(pathOf);
  pathOfRef.current = pathOf;
  const latest = useRef(0);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const frame = useRef(0);
  const cancelScheduled = () => {
    cancelAnimationFrame(frame.current);
    clearTimeout(timer.current);
  };

  useEffect(
    () => () => {
      cancelScheduled();
      latest.current = -1;
    },
    [],
  );

  const renderNow = useCallback(
    (text: string) => {
      cancelScheduled();
      const request = ++latest.current;
      const path = pathOfRef.current();
      const document = documentOfRef.current();
      if (text.length > LARGE_DOCUMENT_CHARS && !unpaused.current.has(document)) {
        setPreview({ html: "", path, document, paused: true });
        return;
      }
      const kept = document === undefined ? undefined : rendered.get(document);
      if (
        document !== undefined &&
        kept &&
        kept.path === path &&
        kept.text.length === text.length &&
        kept.text === text
      ) {
        // The shown document's preview stays the latest, ahead of those left.
        rendered.keep(document, kept);
        setPreview({ html: kept.html, path, document });
        return;
      }
      renderMarkdown(text).then(
        (html) => {
          if (request !== latest.current) return;
          if (document !== undefined) rendered.keep(document, { text, html, path, left: rendered.get(document)?.left });
          setPreview({ html, path, document });
        },
        (error: unknown) => {
          console.error(PARSE_FAILED, error);
          if (request === latest.current) setPreview({ html: renderErrorHtml(error), path, document });
        },
      );
    },
    [rendered],
  );

  const renderSoon = useCallback(
    (text: string) => {
      cancelScheduled();
      timer.current = setTimeout(() => renderNow(text), PREVIEW_RENDER_DELAY_MS);
    },
    [renderNow],
  );

  // Sending a long document to the backend takes a while; the text just
  // entered is painted first. Answers to earlier requests are dropped at once.
  const renderAfterPaint = useCallback(
    (text: string) => {
      cancelScheduled();
      latest.current++;
      frame.current = requestAnimationFrame(() => {
        timer.current = setTimeout(() => renderNow(text), 0);
      });
    },
    [renderNow],
  );

  const renderAnyway = useCallback(
    (text: string) => {
      unpaused.current.add(documentOfRef.current());
      setPreview((shown) => ({ ...shown, paused: false }));
      renderNow(text);
    },
    [renderNow],
  );

  return {
    previewHtml: preview.html,
    previewPath: preview.path,
    previewDocumentId: preview.document,
    previewPaused: preview.paused === true,
    renderNow,
    renderSoon,
    renderAfterPaint,
    renderAnyway,
    recentPreviews: rendered,
    keepOnly: useCallback((open: readonly string[]) => rendered.keepOnly(open), [rendered]),
  };
}
