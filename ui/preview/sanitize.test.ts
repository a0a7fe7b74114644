import { escapeHtml } from "./sanitize";

describe("escapeHtml", () => {
  it.each([
    ["plain text", "a b", "a b"],
    ["a tag", '<img src=x onerror="alert(1)">', "&lt;img src=x onerror=&quot;alert(1)&quot;&gt;"],
    ["an entity", "&lt; stays text", "&amp;lt; stays text"],
    ["the end of an attribute", '" onmouseover="x', "&quot; onmouseover=&quot;x"],
  ])("%s", (_, text, escaped) => {
    expect(escapeHtml(text)).toBe(escaped);
  });

  it("reads back as the same text, in an element and in an attribute", () => {
    const text = `<script>alert("gotcha")</script> & "quoted"`;
    const host = document.createElement("div");
    host.innerHTML = `<p title="${escapeHtml(text)}">${escapeHtml(text)}</p>`;
    const p = host.querySelector("p")!;
    expect([p.textContent, p.title, host.querySelector("script")]).toEqual([text, text, null]);
  });
});
