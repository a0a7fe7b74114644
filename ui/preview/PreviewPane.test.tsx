import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createRef } from "react";
import PreviewPane, { type PreviewPaneProps } from "./PreviewPane";
import { previewDocument } from "./documentRoot";
import { RecentPreviews } from "./recentPreviews";
import { HEADING_MARGIN_PX } from "./scrollToPlace";

let releaseDiagram: () => void = () => undefined;
vi.mock("./diagramFrame", () => ({
  loadMermaidFrame: async () => ({
    initialize: vi.fn(),
    render: () =>
      new Promise((resolve) => {
        releaseDiagram = () => resolve({ svg: "<svg><text>old diagram</text></svg>" });
      }),
  }),
}));

function content() {
  return previewDocument(screen.getByTestId("preview"))!;
}

function pane(props: Partial<PreviewPaneProps> & { htmlContent: string }) {
  return <PreviewPane previewRef={createRef<HTMLDivElement>()} {...props} />;
}

describe("PreviewPane", () => {
  it("fills the preview ref with its scrolling element and shows the document in a shadow root", async () => {
    const ref = createRef<HTMLDivElement>();
    render(<PreviewPane htmlContent="<h1>Title</h1>" previewRef={ref} />);
    expect(ref.current).toBe(screen.getByTestId("preview"));
    await waitFor(() => expect(content().innerHTML).toBe('<h1 dir="auto" id="title">Title</h1>'));
    expect(content().getRootNode()).toBeInstanceOf(ShadowRoot);
    expect(document.querySelector("h1")).toBeNull();
  });

  it("never lets an older job overwrite a newer result", async () => {
    const view = render(pane({ htmlContent: '<pre><code class="language-mermaid">graph TD; A</code></pre>' }));
    view.rerender(pane({ htmlContent: "<p>newer</p>" }));
    await waitFor(() => expect(content().innerHTML).toBe('<p dir="auto">newer</p>'));
    releaseDiagram();
    await new Promise((r) => setTimeout(r, 20));
    expect(content().innerHTML).toBe('<p dir="auto">newer</p>');
  });

  it("keeps the previous content until the new one is ready, and empties for empty HTML", async () => {
    const view = render(pane({ htmlContent: "<p>first</p>" }));
    await waitFor(() => expect(content().innerHTML).toBe('<p dir="auto">first</p>'));
    view.rerender(pane({ htmlContent: '<pre><code class="language-mermaid">x</code></pre>' }));
    await new Promise((r) => setTimeout(r, 20));
    expect(content().innerHTML).toBe('<p dir="auto">first</p>');
    releaseDiagram();
    await waitFor(() => expect(content().querySelector(".mermaid-rendered")).not.toBeNull());
    view.rerender(pane({ htmlContent: "" }));
    await waitFor(() => expect(content()).toBeEmptyDOMElement());
  });

  describe("a document entered again", () => {
    const A = "<p>alpha</p>\n";
    const B = "<p>beta</p>\n";
    it.each([
      ["with the same HTML shows the very nodes it showed, at its scroll position", A, ["a", "b"], true],
      ["with changed HTML keeps the nodes of the blocks that stayed", `${A}<p>more</p>\n`, ["a", "b"], true],
      ["after its tab was closed is built anew", A, ["b"], false],
    ])("%s", async (_, html, open, same) => {
      // The previews as the render keeps them: each document's HTML once rendered.
      const recentPreviews = new RecentPreviews();
      const shown = (documentId: string, htmlContent: string) => {
        recentPreviews.keep(documentId, {
          text: documentId,
          html: htmlContent,
          path: null,
          left: recentPreviews.get(documentId)?.left,
        });
        return pane({ htmlContent, documentId, recentPreviews });
      };
      const view = render(shown("a", A));
      await waitFor(() => expect(content().textContent).toBe("alpha\n"));
      const first = content().firstElementChild;
      screen.getByTestId("preview").scrollTop = 40;
      view.rerender(shown("b", B));
      await waitFor(() => expect(content().textContent).toBe("beta\n"));
      screen.getByTestId("preview").scrollTop = 0;
      recentPreviews.keepOnly(open);
      view.rerender(shown("a", html));
      await waitFor(() => expect(content().textContent).toMatch(/^alpha/));
      expect(content().firstElementChild === first).toBe(same);
      if (html === A) expect(screen.getByTestId("preview").scrollTop).toBe(same ? 40 : 0);
    });
  });

  it("numbers repeated heading ids across blocks and keeps the renderer's own", async () => {
    const view = render(pane({ htmlContent: '<h2>Intro</h2>\n<h2>Intro</h2>\n<h2 id="own">Intro</h2>\n' }));
    await waitFor(() => expect(content().querySelectorAll("h2")).toHaveLength(3));
    expect(Array.from(content().querySelectorAll("h2"), (h) => h.id)).toEqual(["intro", "intro-1", "own"]);
    view.rerender(pane({ htmlContent: '<h2>Intro</h2>\n<h2>Intro</h2>\n<h2>Intro</h2>\n<h2 id="own">Intro</h2>\n' }));
    await waitFor(() => expect(content().querySelectorAll("h2")).toHaveLength(4));
    expect(Array.from(content().querySelectorAll("h2"), (h) => h.id)).toEqual(["intro", "intro-1", "intro-2", "own"]);
  });

  it.each([
    ["a sibling note", "other.md", { kind: "document", path: "/notes/other.md", anchor: null }],
    [
      "a note's heading",
      "../docs/guide.markdown#setup",
      { kind: "document", path: "/docs/guide.markdown", anchor: "setup" },
    ],
    ["another file", "data/report.pdf", { kind: "file", path: "/notes/data/report.pdf" }],
    [
      "a note by its file: address",
      "file:///docs/guide.md#setup",
      { kind: "document", path: "/docs/guide.md", anchor: "setup" },
    ],
    [
      "a note by its file: address with a host",
      "file://localhost/docs/My%20note.md",
      { kind: "document", path: "/docs/My note.md", anchor: null },
    ],
    [
      "another file by its file: address",
      "file:///notes/data/report.pdf",
      { kind: "file", path: "/notes/data/report.pdf" },
    ],
  ])("hands on a link to %s", async (_, href, link) => {
    const onFollowLink = vi.fn();
    render(pane({ htmlContent: `<p><a href="${href}">go</a></p>`, documentPath: "/notes/today.md", onFollowLink }));
    await waitFor(() => expect(content().querySelector("a")).not.toBeNull());
    const click = new MouseEvent("click", { bubbles: true, cancelable: true, composed: true, button: 0 });
    content().querySelector("a")!.dispatchEvent(click);
    expect(click.defaultPrevented).toBe(true);
    expect(onFollowLink).toHaveBeenCalledWith(link);
  });

  it.each([
    ["the application does not take", false, 1],
    ["the application takes (a heading it moves to)", true, 0],
  ])("scrolls to an anchor in the document %s, and leaves web links to the host", async (_, taken, scrolls) => {
    const onFollowLink = vi.fn();
    const onFollowAnchor = vi.fn(() => taken);
    const scrolled = vi.fn();
    Element.prototype.scrollIntoView = scrolled;
    render(
      pane({
        htmlContent: '<p><a href="#tables">jump</a> <a href="https://example.com">web</a></p>\n<h2>Tables</h2>\n',
        onFollowLink,
        onFollowAnchor,
      }),
    );
    await waitFor(() => expect(content().querySelector("#tables")).not.toBeNull());
    fireEvent.click(content().querySelector('a[href="#tables"]')!);
    expect(onFollowAnchor).toHaveBeenCalledWith("tables");
    expect(scrolled).toHaveBeenCalledTimes(scrolls);
    if (scrolls > 0) expect(scrolled.mock.contexts[0]).toBe(content().querySelector("#tables"));
    const web = new MouseEvent("click", { bubbles: true, cancelable: true, composed: true, button: 0 });
    content().querySelector('a[href^="https"]')!.dispatchEvent(web);
    expect(web.defaultPrevented).toBe(false);
    expect(onFollowLink).not.toHaveBeenCalled();
  });

  it.each([
    ["after another one", "/notes/a.md"],
    ["in a pane just made (its content still coming)", "/notes/b.md"],
  ])("scrolls to a pending place once its document is shown %s", async (_, firstPath) => {
    const onPlaceShown = vi.fn();
    const pending = { path: "/notes/b.md", place: { line: 4, lines: 9, above: { line: 4, id: "end" }, below: null } };
    // The pane's top at 100 pixels, the heading 600 below it.
    const rects = vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
      return { top: this.id === "end" ? 700 : 100 } as DOMRect;
    });
    const first = firstPath === pending.path ? "<h1>End</h1>" : "<h1>A</h1>";
    const view = render(pane({ htmlContent: first, documentPath: firstPath, pendingPlace: pending, onPlaceShown }));
    await waitFor(() => expect(content().querySelector("h1")).not.toBeNull());
    view.rerender(
      pane({ htmlContent: "<h1>End</h1>", documentPath: "/notes/b.md", pendingPlace: pending, onPlaceShown }),
    );
    await waitFor(() => expect(onPlaceShown).toHaveBeenCalled());
    rects.mockRestore();
    expect(screen.getByTestId("preview").scrollTop).toBe(600 - HEADING_MARGIN_PX);
  });
});
