import { memo, useCallback, useEffect, useRef, type RefObject, type UIEvent } from "react";
import type { PreviewPlace } from "../documents/outline";
import { linkTarget, type LinkTarget } from "./documentAddresses";
import { assignHeadingIds } from "./headingIds";
import { attachDocumentRoot, CONTENT_CLASSES, DOCUMENT_HOST_TEST_ID, previewDocument } from "./documentRoot";
import { loadDiagramsAhead } from "./drawDiagrams";
import { finishPending, holdsDiagram } from "./pendingBlocks";
import type { RecentPreviews } from "./recentPreviews";
import { applyBlocks, finishBlocks, renderBlocks, type Block } from "./renderPreview";
import { scrollToPlace } from "./scrollToPlace";

export const PREVIEW_FAILED = "Failed to render preview:";
export const PREVIEW_PAUSED = "Preview paused for this large document.";
export const RENDER_ANYWAY = "Render Anyway";

/** A link in the document that leads out of it: another document or file. */
export type FollowedLink = Extract<LinkTarget, { kind: "document" | "file" }>;

/** A place in the document `path` for the preview to show once it shows that document. */
export interface PendingPlace {
  path: string;
  place: PreviewPlace;
}

export interface PreviewPaneProps {
  htmlContent: string;
  /** Filled with the scrolling element, so the workspace can read and set its scroll position. */
  previewRef: RefObject<HTMLDivElement | null>;
  onScroll?: (event: UIEvent<HTMLDivElement>) => void;
  /** The shown document's file; its folder is where relative addresses lead. */
  documentPath?: string | null;
  /**
   * The shown document's identity (its tab). What the pane built of a
   * document left is kept in its entry of `recentPreviews`, and shown at once
   * when the document is entered again.
   */
  documentId?: string;
  /** The previews of the last few documents shown (the render keeps their HTML there). */
  recentPreviews?: RecentPreviews;
  /** Whether pictures may be loaded from the network. */
  remoteImages?: boolean;
  /** A link to another document or file was clicked. */
  onFollowLink?: (link: FollowedLink) => void;
  /**
   * A link to an anchor of the document shown was clicked: true when the
   * application takes it (a heading it moves to); otherwise the pane
   * scrolls to the anchor itself.
   */
  onFollowAnchor?: (id: string) => boolean;
  /** A place to scroll to once the document `path` is shown; `onPlaceShown` is called then. */
  pendingPlace?: PendingPlace | null;
  onPlaceShown?: () => void;
  /** The document is too long to be rendered unasked: a notice offers `onRenderAnyway`. */
  paused?: boolean;
  onRenderAnyway?: () => void;
}

function scrollToId(content: Element, id: string): boolean {
  const target = (content.getRootNode() as Document | ShadowRoot).getElementById(id);
  if (!target || !content.contains(target)) return false;
  target.scrollIntoView({ block: "start" });
  return true;
}

/**
 * The rendered document, in a shadow root of its own so that no style in a
 * document reaches the interface. Each new `htmlContent` is processed
 * off-page and swapped in at once, keeping the blocks that did not change;
 * until then the previous content stays, with its scroll position. Math and
 * diagrams a long document's render left for later are done as they come
 * into sight. A document's blocks are kept in `recentPreviews` when another
 * is shown: a document entered again builds on them, so only blocks whose
 * HTML changed meanwhile are processed, and comes back scrolled as it was
 * left. A result that is overtaken by a newer one, or that finishes after
 * the pane went away, is dropped.
 */
function PreviewPane({
  htmlContent,
  previewRef,
  onScroll,
  documentPath = null,
  documentId,
  recentPreviews,
  remoteImages = true,
  onFollowLink,
  onFollowAnchor,
  pendingPlace = null,
  onPlaceShown,
  paused = false,
  onRenderAnyway,
}: PreviewPaneProps) {
  const scrollerRef = useRef<HTMLDivElement | null>(null);
  const hostRef = useRef<HTMLDivElement | null>(null);
  const shownRef = useRef<Block[]>([]);
  const shownOptionsRef = useRef({ documentPath, remoteImages });
  const shownDocumentRef = useRef<string | undefined>(undefined);
  /** The path of the document shown; undefined until one is (the pane may be new, its content still coming). */
  const shownPathRef = useRef<string | null | undefined>(undefined);
  const renderCountRef = useRef(0);
  const followRef = useRef({ link: onFollowLink, anchor: onFollowAnchor });
  followRef.current = { link: onFollowLink, anchor: onFollowAnchor };
  const placeRef = useRef({ pending: pendingPlace, done: onPlaceShown });
  placeRef.current = { pending: pendingPlace, done: onPlaceShown };

  const setScroller = useCallback(
    (el: HTMLDivElement | null) => {
      scrollerRef.current = el;
      previewRef.current = el;
    },
    [previewRef],
  );

  const showPendingPlace = useCallback((content: Element) => {
    const { pending, done } = placeRef.current;
    const scroller = scrollerRef.current;
    if (!pending || !scroller || pending.path !== shownPathRef.current) return;
    scrollToPlace(scroller, content, pending.place);
    done?.();
  }, []);

  useEffect(() => {
    const host = hostRef.current;
    if (!host) return;
    const content = previewDocument(host) ?? attachDocumentRoot(host, CONTENT_CLASSES);
    // Links are followed here, never by the page: an anchor the application
    // does not take scrolls, a document or file is handed on, and a web
    // address goes to the host.
    const onClick = (event: Event) => {
      const mouse = event as MouseEvent;
      if (mouse.defaultPrevented || mouse.button !== 0) return;
      const link = mouse
        .composedPath()
        .find((node): node is HTMLAnchorElement => node instanceof Element && node.localName === "a");
      const href = link?.getAttribute("href");
      if (href === null || href === undefined) return;
      const target = linkTarget(href, shownOptionsRef.current.documentPath);
      if (target.kind === "external") return;
      event.preventDefault();
      if (target.kind === "anchor") {
        if (followRef.current.anchor?.(target.id) !== true) scrollToId(content, target.id);
      } else if (target.kind === "document" || target.kind === "file") followRef.current.link?.(target);
    };
    content.addEventListener("click", onClick);
    return () => content.removeEventListener("click", onClick);
  }, []);

  useEffect(() => {
    const host = hostRef.current;
    if (!host) return;
    const content = previewDocument(host) ?? attachDocumentRoot(host, CONTENT_CLASSES);
    const options = { documentPath, remoteImages, stamp: ++renderCountRef.current };
    const sameOptions = (shown: { documentPath: string | null; remoteImages: boolean }) =>
      shown.documentPath === documentPath && shown.remoteImages === remoteImages;
    const entering = documentId !== shownDocumentRef.current;
    const kept = entering && documentId !== undefined ? recentPreviews?.get(documentId)?.left : undefined;
    const base = kept && sameOptions(kept) ? kept.blocks : sameOptions(shownOptionsRef.current) ? shownRef.current : [];
    let current = true;
    let stopFinishing = () => {};
    renderBlocks(htmlContent, base, () => current, options).then(
      (blocks) => {
        if (!current || !blocks) return;
        const scroller = scrollerRef.current;
        if (entering) {
          const left = shownDocumentRef.current;
          const view = { blocks: shownRef.current, ...shownOptionsRef.current, scrollTop: scroller?.scrollTop ?? 0 };
          if (left !== undefined) recentPreviews?.setLeft(left, view);
          if (documentId !== undefined) recentPreviews?.setLeft(documentId, undefined);
        }
        applyBlocks(content, shownRef.current, blocks);
        shownRef.current = blocks;
        shownDocumentRef.current = documentId;
        shownOptionsRef.current = { documentPath, remoteImages };
        shownPathRef.current = documentPath;
        if (scroller && kept && base === kept.blocks) scroller.scrollTop = kept.scrollTop;
        assignHeadingIds(content);
        showPendingPlace(content);
        if (!scroller) return;
        if (blocks.some((block) => block.pending && holdsDiagram(block))) loadDiagramsAhead();
        stopFinishing = finishPending(blocks, scroller, async (batch) => {
          const done = await finishBlocks(batch, () => current, options);
          if (done && batch.some((block) => /<h[1-6]/i.test(block.html))) assignHeadingIds(content);
          return done;
        });
      },
      (error: unknown) => console.error(PREVIEW_FAILED, error),
    );
    return () => {
      current = false;
      stopFinishing();
    };
  }, [htmlContent, documentPath, documentId, remoteImages, recentPreviews, showPendingPlace]);

  useEffect(() => {
    // A place in the document already shown is scrolled to at once.
    const content = previewDocument(hostRef.current);
    if (content) showPendingPlace(content);
  }, [pendingPlace, showPendingPlace]);

  return (
    <div
      ref={setScroller}
      onScroll={onScroll}
      data-testid="preview"
      className="preview-pane flex h-full flex-1 flex-col overflow-y-auto bg-secondary"
    >
      {/* Layout containment keeps anything the document positions as fixed inside the pane. */}
      {paused && (
        <div
          role="status"
          className="m-8 flex items-center gap-4 rounded border border-border p-4 text-sm text-text-muted"
        >
          <span>{PREVIEW_PAUSED}</span>
          <button
            type="button"
            onClick={onRenderAnyway}
            className="rounded-md bg-accent px-3 py-1 text-white transition-colors hover:bg-accent-hover"
          >
            {RENDER_ANYWAY}
          </button>
        </div>
      )}
      <div className="p-8 [contain:layout]">
        <div ref={hostRef} data-testid={DOCUMENT_HOST_TEST_ID} />
      </div>
    </div>
  );
}

export default memo(PreviewPane);
