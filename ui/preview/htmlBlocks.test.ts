import { splitBlocks } from "./htmlBlocks";

describe("top-level blocks", () => {
  it.each([
    ["", []],
    ["<p>a</p>\n<p>b</p>\n", ["<p>a</p>\n", "<p>b</p>\n"]],
    ["<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n<hr />\n", ["<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n", "<hr />\n"]],
    ["<p>a<br />\nb</p>\n", ["<p>a<br />\nb</p>\n"]],
    ['<p><a title="x>\ny">l</a></p>\n<p>z</p>', ['<p><a title="x>\ny">l</a></p>\n', "<p>z</p>"]],
    ["<!-- a\nb -->\n<p>c</p>\n", ["<!-- a\nb -->\n", "<p>c</p>\n"]],
    ["<script>if (a<b)\n{}</script>\n<p>c</p>\n", ["<script>if (a<b)\n{}</script>\n", "<p>c</p>\n"]],
    ["<p>1 < 2\n</p>\n", ["<p>1 < 2\n</p>\n"]],
    ["<div>\n<p>unclosed\n</div>\n<p>x</p>\n", ["<div>\n<p>unclosed\n</div>\n<p>x</p>\n"]],
    ["</div>\n<p>x</p>\n", ["</div>\n", "<p>x</p>\n"]],
    ["<img src=a>\n<input type=checkbox/>\n", ["<img src=a>\n", "<input type=checkbox/>\n"]],
  ])("%j", (html, blocks) => {
    expect(splitBlocks(html)).toEqual(blocks);
    expect(splitBlocks(html).join("")).toBe(html);
  });

  it("cuts a long document in linear time", () => {
    const html = "<p>para</p>\n".repeat(50000);
    const start = performance.now();
    expect(splitBlocks(html)).toHaveLength(50000);
    expect(performance.now() - start).toBeLessThan(2000);
  });
});
