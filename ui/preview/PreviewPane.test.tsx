import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createRef } from "react";
import PreviewPane, { type PreviewPaneProps } from "./PreviewPane";
import { previewDocument } from "./documentRoot";
import { RecentPreviews } from "./recentPreviews";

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
        recentPreviews.keep(documentId, { text: documentId, html: htmlContent, path: null, left: recentPreviews.get(documentId)?.left });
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
    const view = render(pane({ htmlContent: "<h2>Intro</h2>\n<h2>Intro</h2>\n<h2 id=\"own\">Intro</h2>\n" }));
    await waitFor(() => expect(content().querySelectorAll("h2")).toHaveLength(3));
    expect(Array.from(content().querySelectorAll("h2"), (h) => h.id)).toEqual(["intro", "intro-1", "own"]);
    view.rerender(pane({ htmlContent: "<h2>Intro</h2>\n<h2>Intro</h2>\n<h2>Intro</h2>\n<h2 id=\"own\">Intro</h2>\n" }));
    await waitFor(() => expect(content().querySelectorAll("h2")).toHaveLength(4));
    expect(Array.from(content().querySelectorAll("h2"), (h) => h.id)).toEqual(["intro", "intro-1", "intro-2", "own"]);
  });

  it.each([
    ["a sibling note", "other.md", { kind: "document", path: "/notes/other.md", anchor: null }],
    ["a note's heading", "../docs/guide.markdown#setup", { kind: "document", path: "/docs/guide.markdown", anchor: "setup" }],
    ["another file", "data/report.pdf", { kind: "file", path: "/notes/data/report.pdf" }],
    ["a note by its file: address", "file:///docs/guide.md#setup", { kind: "document", path: "/docs/guide.md", anchor: "setup" }],
    ["a note by its file: address with a host", "file://localhost/docs/My%20note.md", { kind: "document", path: "/docs/My note.md", anchor: null }],
    ["another file by its file: address", "file:///notes/data/report.pdf", { kind: "file", path: "/notes/data/report.pdf" }],
  ])("hands on a link to %s", async (_, href, link) => {
    const onFollowLink = vi.fn();
    render(pane({ htmlContent: `<p><a href="${href}">go</a></p>`, documentPath: "/notes/today.md", onFollowLink }));
    await waitFor(() => expect(content().querySelector("a")).not.toBeNull());
    const click = new MouseEvent("click", { bubbles: true, cancelable: true, composed: true, button: 0 });
    content().querySelector("a")!.dispatchEvent(click);
    expect(click.defaultPrevented).toBe(true);
    expect(onFollowLink).toHaveBeenCalledWith(link);
  });

  it("scrolls to an anchor in the document and leaves web links to the host", async () => {
    const onFollowLink = vi.fn();
    const scrolled = vi.fn();
    Element.prototype.scrollIntoView = scrolled;
    render(
      pane({
        htmlContent: '<p><a href="#tables">jump</a> <a href="https://example.com">web</a></p>\n<h2>Tables</h2>\n',
        onFollowLink,
      }),
    );
    await waitFor(() => expect(content().querySelector("#tables")).not.toBeNull());
    fireEvent.click(content().querySelector('a[href="#tables"]')!);
    expect(scrolled.mock.contexts[0]).toBe(content().querySelector("#tables"));
    const web = new MouseEvent("click", { bubbles: true, cancelable: true, composed: true, button: 0 });
    content().querySelector('a[href^="https"]')!.dispatchEvent(web);
    expect(web.defaultPrevented).toBe(false);
    expect(onFollowLink).not.toHaveBeenCalled();
  });

  it("scrolls to a pending anchor once its document is shown", async () => {
    const scrolled = vi.fn();
    Element.prototype.scrollIntoView = scrolled;
    const onAnchorShown = vi.fn();
    const anchor = { path: "/notes/b.md", id: "end" };
    const view = render(pane({ htmlContent: "<h1>A</h1>", documentPath: "/notes/a.md", pendingAnchor: anchor, onAnchorShown }));
    await waitFor(() => expect(content().querySelector("h1")).not.toBeNull());
    expect(onAnchorShown).not.toHaveBeenCalled();
    view.rerender(pane({ htmlContent: "<h1>End</h1>", documentPath: "/notes/b.md", pendingAnchor: anchor, onAnchorShown }));
    await waitFor(() => expect(onAnchorShown).toHaveBeenCalled());
    expect(scrolled.mock.contexts[0]).toBe(content().querySelector("#end"));
  });
});
