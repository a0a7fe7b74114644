import { memo, useCallback, useEffect, useRef, type RefObject, type UIEvent } from "react";
import { applyBlocks, renderBlocks, type Block } from "./renderPreview";

export const PREVIEW_FAILED = "Failed to render preview:";

export interface PreviewPaneProps {
  htmlContent: string;
  /** Filled with the scrolling element, so the workspace can read and set its scroll position. */
  previewRef: RefObject<HTMLDivElement | null>;
  onScroll?: (event: UIEvent<HTMLDivElement>) => void;
}

export const CONTENT_CLASSES = [
  "prose",
  "prose-custom",
  "max-w-none",
  "prose-headings:font-bold",
  "prose-code:px-1",
  "prose-code:py-0.5",
  "prose-code:rounded",
  "prose-pre:border",
  "prose-blockquote:border-l-4",
  "prose-blockquote:border-accent",
  "prose-blockquote:bg-accent/5",
  "prose-blockquote:py-2",
  "prose-blockquote:px-5",
  "prose-img:rounded-md",
  "prose-img:border",
].join(" ");

/**
 * The rendered document. Each new `htmlContent` is processed off-page and
 * swapped in at once, keeping the blocks that did not change; until then the
 * previous content stays, with its scroll position. A result that is
 * overtaken by a newer one, or that finishes after the pane went away, is
 * dropped.
 */
function PreviewPane({ htmlContent, previewRef, onScroll }: PreviewPaneProps) {
  const scrollerRef = useRef<HTMLDivElement | null>(null);
  const shownRef = useRef<Block[]>([]);
  const setScroller = useCallback(
    (el: HTMLDivElement | null) => {
      scrollerRef.current = el;
      previewRef.current = el;
    },
    [previewRef],
  );

  useEffect(() => {
    const content = scrollerRef.current?.querySelector(".prose-custom");
    if (!content) return;
    let current = true;
    renderBlocks(htmlContent, shownRef.current, () => current).then(
      (blocks) => {
        if (!current || !blocks) return;
        applyBlocks(content, shownRef.current, blocks);
        shownRef.current = blocks;
      },
      (error: unknown) => console.error(PREVIEW_FAILED, error),
    );
    return () => {
      current = false;
    };
  }, [htmlContent]);

  return (
    <div
      ref={setScroller}
      onScroll={onScroll}
      data-testid="preview"
      className="preview-pane flex h-full flex-1 flex-col overflow-y-auto bg-secondary"
    >
      <div className="p-8">
        <div className={CONTENT_CLASSES} />
      </div>
    </div>
  );
}

export default memo(PreviewPane);
