import { describe, expect, it, vi } from "vitest";
import { exportHtml, type ExportServices } from "./exportDocument";
import { embedFonts } from "./pageStyles";

const PNG = "data:image/png;base64,iVBORw0KGgo=";

function services(rendered: string, pictures: Record<string, string> = {}): ExportServices & { read: string[] } {
  const read: string[] = [];
  return {
    read,
    render: () => Promise.resolve(rendered),
    readPicture: (path) => {
      read.push(path);
      return path in pictures ? Promise.resolve(pictures[path]) : Promise.reject(new Error("not an image"));
    },
    styles: ".prose-custom { color: red; }",
    lang: "en-GB",
    remoteImages: true,
  };
}

function parse(html: string): Document {
  return new DOMParser().parseFromString(html, "text/html");
}

describe("exportHtml", () => {
  it.each([
    [
      "the first heading, whatever its level",
      "<p>intro</p><h2>Second  <em>level</em></h2><h1>Later</h1>",
      "/notes/a.md",
      "Second level",
    ],
    ["the file name without a heading", "<p>no heading</p>", "/notes/plan.md", "plan.md"],
    ["Untitled for an untitled document without a heading", "<p>x</p>", null, "Untitled"],
    ["a heading's text escaped", "<h1>a &lt;b&gt; &amp; c</h1>", "/a.md", "a <b> & c"],
  ])("takes its title from %s", async (_, rendered, path, title) => {
    const doc = parse(await exportHtml("", path, services(rendered)));
    expect(doc.title).toBe(title);
  });

  it("declares its language, character set and a policy that allows no script", async () => {
    const html = await exportHtml("", "/a.md", services("<p>x</p>"));
    expect(html.startsWith("<!DOCTYPE html>")).toBe(true);
    const doc = parse(html);
    expect(doc.documentElement.lang).toBe("en-GB");
    expect(doc.querySelector("meta[charset]")?.getAttribute("charset")).toBe("utf-8");
    const policy = doc.querySelector('meta[http-equiv="Content-Security-Policy"]')?.getAttribute("content") ?? "";
    expect(policy).toContain("default-src 'none'");
    expect(policy).not.toMatch(/script-src/);
  });

  it("carries no script, event attribute or script address from the document", async () => {
    const rendered =
      '<p onclick="steal()">a</p><script>steal()</script><img src="x.png" onerror="steal()">' +
      '<a href="javascript:steal()">b</a><iframe src="https://example.org"></iframe><svg><script>steal()</script></svg>';
    const html = await exportHtml("", "/d/a.md", services(rendered, { "/d/x.png": PNG }));
    expect(html).not.toMatch(/<script|onclick|onerror|javascript:|<iframe/i);
  });

  it("embeds local pictures as data addresses and shows the alt text of one that cannot be read", async () => {
    const rendered =
      '<p><img src="img/red.png" alt="red"><img src="/abs/blue.png" alt="blue"><img src="file:///abs/blue.png" alt="again">' +
      '<img src="missing.png" alt="gone"><img src="https://example.org/p.png" alt="web"></p>';
    const fake = services(rendered, { "/docs/img/red.png": PNG, "/abs/blue.png": PNG });
    const doc = parse(await exportHtml("", "/docs/note.md", fake));
    const sources = Array.from(doc.querySelectorAll("img"), (img) => [img.alt, img.getAttribute("src")]);
    expect(sources).toEqual([
      ["red", PNG],
      ["blue", PNG],
      ["again", PNG],
      ["web", "https://example.org/p.png"],
    ]);
    expect(doc.querySelector(".blocked-image")?.textContent).toBe("gone");
    // One read for a picture named twice.
    expect(fake.read.filter((path) => path === "/abs/blue.png")).toHaveLength(1);
  });

  it("keeps no web address when remote images are off, and its policy refuses any", async () => {
    const rendered = '<p><img src="https://example.org/p.png" alt="web"><img src="/abs/blue.png" alt="blue"></p>';
    const html = await exportHtml("", "/a.md", {
      ...services(rendered, { "/abs/blue.png": PNG }),
      remoteImages: false,
    });
    const doc = parse(html);
    expect(html).not.toContain("example.org");
    const policy = doc.querySelector('meta[http-equiv="Content-Security-Policy"]')?.getAttribute("content") ?? "";
    expect(policy).toContain("img-src data:;");
    expect(policy).not.toMatch(/https?:/);
    expect(doc.querySelector(".blocked-image")?.textContent).toBe("web");
    expect(doc.querySelector("img")?.getAttribute("src")).toBe(PNG);
  });

  it("reads no picture for a relative address in an untitled document", async () => {
    const fake = services('<p><img src="red.png" alt="red"></p>');
    const doc = parse(await exportHtml("", null, fake));
    expect(fake.read).toEqual([]);
    expect(doc.querySelector("img")).toBeNull();
    expect(doc.querySelector(".blocked-image")?.textContent).toBe("red");
  });

  it.each([
    ["a code span", "<p><code>echo $HOME and $PATH &lt;b&gt;x&lt;/b&gt;</code></p>"],
    ["a fenced block", '<pre><code class="language-sh">echo $HOME and $PATH &lt;b&gt;x&lt;/b&gt;</code></pre>'],
    ["an indented block", "<pre><code>echo $HOME and $PATH &lt;b&gt;x&lt;/b&gt;</code></pre>"],
  ])("writes %s as written: no formula and no markup inside", async (_, rendered) => {
    const doc = parse(await exportHtml("", "/a.md", services(rendered)));
    expect(doc.querySelector("code")?.textContent).toBe("echo $HOME and $PATH <b>x</b>");
    expect(doc.querySelector("code b, .katex")).toBeNull();
  });

  it("typesets math, gives headings ids and uses the light palette with the given styles", async () => {
    const html = await exportHtml("", "/a.md", services("<h2>Sums</h2><p>$x^2$</p><h2>Sums</h2>"));
    const doc = parse(html);
    expect(doc.querySelector(".katex")).not.toBeNull();
    expect(doc.querySelector("annotation")?.textContent).toBe("x^2");
    expect(Array.from(doc.querySelectorAll("h2"), (h) => h.id)).toEqual(["sums", "sums-1"]);
    const style = doc.querySelector("style")?.textContent ?? "";
    expect(style).toContain(".prose-custom { color: red; }");
    expect(style).toContain("--color-bg: #ffffff;");
  });

  it("reports its progress from start to end", async () => {
    const onProgress = vi.fn<(share: number) => void>();
    await exportHtml("", "/a.md", { ...services("<p>x</p>"), onProgress });
    const shares = onProgress.mock.calls.map(([share]) => share);
    expect(shares[0]).toBe(0);
    expect(shares.at(-1)).toBe(1);
    expect([...shares].sort((a, b) => a - b)).toEqual(shares);
  });
});

describe("embedFonts", () => {
  const css =
    '@font-face { font-family: A; src: url("app://localhost/assets/A.woff2") format("woff2"), url("app://localhost/assets/A.woff") format("woff"); }\n' +
    '@font-face { font-family: B; src: url(app://localhost/assets/B.woff2) format("woff2"); }\n' +
    '@font-face { font-family: C; src: url("C.ttf") format("truetype"); }\n' +
    '@font-face { font-family: D; src: url("data:font/woff2;base64,AAAA") format("woff2"), url("/assets/D.woff") format("woff"); }\n' +
    ".x { color: red; }";

  it("replaces each face's sources by its WOFF2 file as a data address, and leaves other rules alone", async () => {
    const read = (url: string) =>
      url.endsWith("B.woff2")
        ? Promise.reject(new Error("gone"))
        : Promise.resolve(`data:font/woff2;base64,${url.length}`);
    const out = await embedFonts(css, read);
    expect(out).toContain(
      `src: url("data:font/woff2;base64,${"app://localhost/assets/A.woff2".length}") format("woff2")`,
    );
    expect(out).not.toContain('A.woff")');
    // A face whose file cannot be read, or that has no WOFF2 file, keeps its sources.
    expect(out).toContain("src: url(app://localhost/assets/B.woff2)");
    expect(out).toContain('src: url("C.ttf")');
    // A face already inside keeps only its WOFF2 data.
    expect(out).toContain('src: url("data:font/woff2;base64,AAAA") format("woff2"); }');
    expect(out).not.toContain("D.woff");
    expect(out).toContain(".x { color: red; }");
  });
});
