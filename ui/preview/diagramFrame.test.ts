import { DIAGRAM_LIBRARY_FAILED, loadMermaidFrame } from "./diagramFrame";

function frameOf(): HTMLIFrameElement {
  const frame = document.querySelector("iframe");
  if (!frame) throw new Error("no frame");
  return frame;
}

/** Fires `type` on the frame's copied style sheets and on its script once they are there. */
async function settle(type: "load" | "error", library?: object): Promise<void> {
  await Promise.resolve();
  const page = frameOf().contentDocument!;
  for (const link of page.querySelectorAll('link[rel="stylesheet"]')) link.dispatchEvent(new Event("load"));
  if (library) Object.assign(frameOf().contentWindow!, { mermaid: library });
  page.querySelector("script")!.dispatchEvent(new Event(type));
}

beforeEach(() => {
  document.head.innerHTML = '<link rel="stylesheet" href="/assets/index.css"><style>body { color: red }</style>';
  document.documentElement.className = "dark";
  document.body.className = "theme-body";
});

afterEach(() => {
  document.querySelectorAll("iframe").forEach((frame) => frame.remove());
  document.head.innerHTML = "";
  document.documentElement.className = "";
  document.body.className = "";
});

describe("the diagram library's frame", () => {
  it("is a hidden page with the interface's style sheets and classes, and answers the library loaded in it", async () => {
    const library = { render: vi.fn() };
    const loading = loadMermaidFrame();
    await settle("load", library);
    await expect(loading).resolves.toBe(library);
    const frame = frameOf();
    expect(frame.getAttribute("aria-hidden")).toBe("true");
    expect(frame.style.visibility).toBe("hidden");
    const page = frame.contentDocument!;
    expect(page.querySelector('link[rel="stylesheet"]')?.getAttribute("href")).toBe("/assets/index.css");
    expect(page.querySelector("style")?.textContent).toBe("body { color: red }");
    expect([page.documentElement.className, page.body.className]).toEqual(["dark", "theme-body"]);
    expect(page.querySelector("script")?.getAttribute("src")).toMatch(/mermaid\.min\.js/);
  });

  it.each([
    ["the script fails to load", "error" as const, undefined],
    ["the script defines no library", "load" as const, undefined],
  ])("is taken away when %s", async (_, event, library) => {
    const loading = loadMermaidFrame();
    await settle(event, library);
    await expect(loading).rejects.toThrow(DIAGRAM_LIBRARY_FAILED);
    expect(document.querySelector("iframe")).toBeNull();
  });
});
