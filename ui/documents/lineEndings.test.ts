import { decodeText, dominantLineEnding, encodeText, type TextFormat } from "./lineEndings";

describe("dominantLineEnding", () => {
  it.each<[string, string, string]>([
    ["no breaks", "one line", "\n"],
    ["line feeds", "a\nb\n", "\n"],
    ["CR LF", "a\r\nb\r\n", "\r\n"],
    ["old Mac CR", "a\rb\r", "\r"],
    ["mostly CR LF with one line feed", "a\r\nb\r\nc\nd\r\n", "\r\n"],
    ["mostly line feeds with one CR LF", "a\nb\nc\r\nd\n", "\n"],
    ["a tie goes to line feeds", "a\r\nb\n", "\n"],
  ])("%s", (_, text, expected) => {
    expect(dominantLineEnding(text)).toBe(expected);
  });
});

describe("decodeText and encodeText", () => {
  it.each<[string, string, string, TextFormat, string]>([
    ["LF stays as it is", "# T\n\nalpha\n", "# T\n\nalpha\n", { lineEnding: "\n", bom: false }, "# T\n\nalpha\n"],
    [
      "CR LF becomes line feeds and back",
      "# T\r\n\r\nalpha\r\n",
      "# T\n\nalpha\n",
      { lineEnding: "\r\n", bom: false },
      "# T\r\n\r\nalpha\r\n",
    ],
    [
      "a BOM is taken off and put back",
      "\uFEFF# T\r\nx",
      "# T\nx",
      { lineEnding: "\r\n", bom: true },
      "\uFEFF# T\r\nx",
    ],
    [
      "a mixed file is written with its most common break",
      "a\r\nb\nc\r\n",
      "a\nb\nc\n",
      { lineEnding: "\r\n", bom: false },
      "a\r\nb\r\nc\r\n",
    ],
    ["lone CRs count as breaks", "a\rb\r", "a\nb\n", { lineEnding: "\r", bom: false }, "a\rb\r"],
    ["a BOM only in the middle is text", "a\uFEFFb", "a\uFEFFb", { lineEnding: "\n", bom: false }, "a\uFEFFb"],
    ["empty", "", "", { lineEnding: "\n", bom: false }, ""],
  ])("%s", (_, file, text, format, written) => {
    const decoded = decodeText(file);
    expect(decoded).toEqual({ text, format });
    expect(encodeText(decoded.text, decoded.format)).toBe(written);
  });

  it("an edit in the editor's text lands where the editor shows it once written", () => {
    const { text, format } = decodeText("# Title\r\n\r\nalpha\r\nbeta\r\ngamma\r\ndelta\r\n");
    const caret = text.indexOf("delta");
    const edited = text.slice(0, caret) + "NEW " + text.slice(caret);
    expect(encodeText(edited, format)).toBe("# Title\r\n\r\nalpha\r\nbeta\r\ngamma\r\nNEW delta\r\n");
  });
});
