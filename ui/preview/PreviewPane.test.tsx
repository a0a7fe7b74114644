import { render, screen, waitFor } from "@testing-library/react";
import { createRef } from "react";
import PreviewPane from "./PreviewPane";

let releaseDiagram: () => void = () => undefined;
vi.mock("mermaid", () => ({
  default: {
    initialize: vi.fn(),
    render: () =>
      new Promise((resolve) => {
        releaseDiagram = () => resolve({ svg: "<svg><text>old diagram</text></svg>" });
      }),
  },
}));

function content() {
  return screen.getByTestId("preview").querySelector(".prose-custom")!;
}

describe("PreviewPane", () => {
  it("fills the preview ref with its scrolling element and shows the document", async () => {
    const ref = createRef<HTMLDivElement>();
    render(<PreviewPane htmlContent="<h1>Title</h1>" previewRef={ref} />);
    expect(ref.current).toBe(screen.getByTestId("preview"));
    await waitFor(() => expect(content().innerHTML).toBe("<h1>Title</h1>"));
  });

  it("never lets an older job overwrite a newer result", async () => {
    const ref = createRef<HTMLDivElement>();
    const view = render(
      <PreviewPane htmlContent={'<pre><code class="language-mermaid">graph TD; A</code></pre>'} previewRef={ref} />,
    );
    view.rerender(<PreviewPane htmlContent="<p>newer</p>" previewRef={ref} />);
    await waitFor(() => expect(content().innerHTML).toBe("<p>newer</p>"));
    releaseDiagram();
    await new Promise((r) => setTimeout(r, 20));
    expect(content().innerHTML).toBe("<p>newer</p>");
  });

  it("keeps the previous content until the new one is ready, and empties for empty HTML", async () => {
    const ref = createRef<HTMLDivElement>();
    const view = render(<PreviewPane htmlContent="<p>first</p>" previewRef={ref} />);
    await waitFor(() => expect(content().innerHTML).toBe("<p>first</p>"));
    view.rerender(<PreviewPane htmlContent={'<pre><code class="language-mermaid">x</code></pre>'} previewRef={ref} />);
    await new Promise((r) => setTimeout(r, 20));
    expect(content().innerHTML).toBe("<p>first</p>");
    releaseDiagram();
    await waitFor(() => expect(content().querySelector(".mermaid-rendered")).not.toBeNull());
    view.rerender(<PreviewPane htmlContent="" previewRef={ref} />);
    await waitFor(() => expect(content()).toBeEmptyDOMElement());
  });
});
