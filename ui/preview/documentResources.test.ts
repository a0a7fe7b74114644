import { BLOCKED_IMAGE_CLASS, finishResources, takeImageAddresses, type ResourceOptions } from "./documentResources";
import { sanitizeTree } from "./sanitize";

function prepare(html: string, options: Partial<ResourceOptions> = {}): HTMLDivElement {
  const all = { documentPath: "/notes/today.md", remoteImages: true, stamp: 3, ...options };
  const root = document.implementation.createHTMLDocument("").createElement("div");
  root.innerHTML = html;
  const putBack = takeImageAddresses(root, all);
  sanitizeTree(root);
  putBack();
  finishResources(root, all);
  return root;
}

describe("pictures", () => {
  it.each([
    ["relative", '<img src="img/red.png" alt="x">', "local-image://localhost/notes/img/red.png?v=3"],
    ["absolute", '<img src="/home/ann/red.png" alt="x">', "local-image://localhost/home/ann/red.png?v=3"],
    ["file:", '<img src="file:///home/ann/red.png" alt="x">', "local-image://localhost/home/ann/red.png?v=3"],
  ])("loads a %s local picture through the host", (_, html, src) => {
    expect(prepare(html).querySelector("img")?.getAttribute("src")).toBe(src);
  });

  it("shows the alt text of a relative picture in an untitled document", () => {
    const root = prepare('<p><img src="img/red.png" alt="Red square"></p>', { documentPath: null });
    expect(root.querySelector("img")).toBeNull();
    expect(root.querySelector(`.${BLOCKED_IMAGE_CLASS}`)?.textContent).toBe("Red square");
  });
});

describe("remote content", () => {
  const REMOTE = [
    ["a picture", '<img src="https://host/pixel.png" alt="Badge">'],
    ["a srcset", '<img src="local.png" srcset="https://host/a.png 2x" alt="x">'],
    ["a CSS url()", '<div style="background:url(http://host/b.png)">x</div>'],
    ["an SVG image", '<svg><image href="https://host/c.png"></image></svg>'],
    ["an SVG style sheet import", '<svg><style>@import "https://host/d.css";</style></svg>'],
    ["a video poster", '<video poster="//host/e.png"></video>'],
    ["a table background", '<table background="https://host/f.png"><tr><td>x</td></tr></table>'],
  ];

  it.each(REMOTE)("blocks %s when remote images are off", (_, html) => {
    expect(prepare(html, { remoteImages: false }).innerHTML).not.toMatch(/\/\/host/);
  });

  it("keeps them when remote images are on", () => {
    const root = prepare('<img src="https://host/pixel.png" alt="Badge">');
    expect(root.querySelector("img")?.getAttribute("src")).toBe("https://host/pixel.png");
  });

  it("shows a blocked picture's alt text and keeps links to the web", () => {
    const root = prepare('<p><a href="https://host/"><img src="https://host/pixel.png" alt="Build passing"></a></p>', {
      remoteImages: false,
    });
    expect(root.querySelector(`.${BLOCKED_IMAGE_CLASS}`)?.textContent).toBe("Build passing");
    expect(root.querySelector("a")?.getAttribute("href")).toBe("https://host/");
  });
});

describe("text direction", () => {
  it("lets paragraphs, list items, cells and headings follow their own text", () => {
    const root = prepare(
      '<h2>שלום</h2><p>مرحبا</p><ul><li>א</li></ul><table><tr><td>ب</td></tr></table><p dir="ltr">x</p>',
    );
    expect(Array.from(root.querySelectorAll("h2, p, li, td"), (e) => e.getAttribute("dir"))).toEqual([
      "auto",
      "auto",
      "auto",
      "auto",
      "ltr",
    ]);
  });
});
