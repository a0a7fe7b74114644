// A file's text as the editor holds it, and back. The editor counts every
// line break as one character, so the text it is given has its breaks
// turned into line feeds and its byte order mark taken off; what was taken
// (the file's most common line break and the mark) is kept beside the text
// and put back when the text is written. Positions in the editor, the
// stored text, the preview and the saved file then always agree.

export type LineEnding = "\n" | "\r\n" | "\r";

/** How a file writes what the editor holds as plain line feeds. */
export interface TextFormat {
  lineEnding: LineEnding;
  bom: boolean;
}

export const PLAIN_FORMAT: TextFormat = { lineEnding: "\n", bom: false };

const BOM = "\uFEFF";
const BREAK = /\r\n|\r|\n/g;

/** The most common line break of `text`; line feeds win a tie and a text without breaks. */
export function dominantLineEnding(text: string): LineEnding {
  if (!text.includes("\r")) return "\n";
  let crlf = 0;
  let cr = 0;
  let lf = 0;
  for (const match of text.matchAll(BREAK)) {
    if (match[0] === "\r\n") crlf++;
    else if (match[0] === "\r") cr++;
    else lf++;
  }
  if (crlf > lf && crlf >= cr) return "\r\n";
  if (cr > lf && cr > crlf) return "\r";
  return "\n";
}

/** The text of a file as the editor holds it, and the format to write it back in. */
export function decodeText(fileText: string): { text: string; format: TextFormat } {
  const bom = fileText.startsWith(BOM);
  const body = bom ? fileText.slice(1) : fileText;
  const lineEnding = dominantLineEnding(body);
  const text = body.includes("\r") ? body.replace(BREAK, "\n") : body;
  return { text, format: { lineEnding, bom } };
}

/** What to write to the file for the editor's `text`. */
export function encodeText(text: string, format: TextFormat): string {
  const body = format.lineEnding === "\n" ? text : text.replaceAll("\n", format.lineEnding);
  return format.bom ? BOM + body : body;
}
