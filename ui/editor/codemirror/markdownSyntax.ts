// Markdown highlighting in the editor, on the editor library's own Markdown
// language (GitHub flavour: tables, task lists, strikethrough, autolinks)
// with three small parser extensions for what it lacks: math between dollar
// signs, YAML front matter at the top, and the markers of alerts
// ("> [!NOTE]"). Fenced code in a common language is highlighted as that
// language, whose support is loaded the first time a block names it.
// Colours are the --syntax-* properties each theme writes (syntaxColors.ts).

import { html } from "@codemirror/lang-html";
import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import {
  HighlightStyle,
  Language,
  LanguageDescription,
  LanguageSupport,
  ParseContext,
  syntaxHighlighting,
} from "@codemirror/language";
import { languages } from "@codemirror/language-data";
import type { Extension } from "@codemirror/state";
import type { Parser } from "@lezer/common";
import { Tag, tags } from "@lezer/highlight";
import {
  parseCode,
  type BlockContext,
  type MarkdownParser,
  type InlineContext,
  type Line,
  type MarkdownConfig,
} from "@lezer/markdown";
import { prefixKeepingParser } from "./prefixKeepingParser";
import { syntaxColor } from "../../styles/syntaxColors";

/** Math, inline or in a block: the tag the highlight style colours. */
export const mathTag = Tag.define();
/** "[!NOTE]" and its kin at the start of a block quote. */
export const alertTag = Tag.define();

const DOLLAR = 36;
const BRACKET = 91;
const BANG = 33;
const BACKSLASH = 92;

/** `$…$` and `$$…$$` within a paragraph; a dollar followed by a space or a digit opens nothing (prices). */
function parseInlineMath(cx: InlineContext, next: number, pos: number): number {
  if (next !== DOLLAR || cx.char(pos - 1) === BACKSLASH) return -1;
  const double = cx.char(pos + 1) === DOLLAR;
  const open = double ? 2 : 1;
  const first = cx.char(pos + open);
  if (first === 32 || first === 9 || first === 10 || (!double && first >= 48 && first <= 57)) return -1;
  const close = double ? "$$" : "$";
  for (let at = pos + open; at < cx.end; at++) {
    if (cx.char(at) === BACKSLASH) {
      at++;
      continue;
    }
    if (cx.slice(at, at + close.length) === close && at > pos + open) {
      const end = at + close.length;
      return cx.addElement(
        cx.elt("InlineMath", pos, end, [cx.elt("MathMark", pos, pos + open), cx.elt("MathMark", at, end)]),
      );
    }
  }
  return -1;
}

/** A block from a line starting with `$$` to the line holding the closing `$$`. */
function parseBlockMath(cx: BlockContext, line: Line): boolean {
  const text = line.text.slice(line.pos);
  if (!text.startsWith("$$")) return false;
  const start = cx.lineStart + line.pos;
  let end = cx.lineStart + line.text.length;
  if (!text.slice(2).includes("$$")) {
    while (cx.nextLine()) {
      end = cx.lineStart + line.text.length;
      if (line.text.includes("$$")) break;
    }
  }
  cx.nextLine();
  cx.addElement(cx.elt("BlockMath", start, end));
  return true;
}

const FENCE_LINE = /^---[ \t]*$/;
const FRONT_MATTER_END = /^(---|\.\.\.)[ \t]*$/;
/** The first line inside front matter looks like YAML ("title: …"), which a rule followed by text does not. */
const YAML_FIRST_LINE = /^[\w"'-][^:]*:(\s|$)|^#/;

function parseFrontMatter(cx: BlockContext, line: Line): boolean {
  if (cx.lineStart !== 0 || !FENCE_LINE.test(line.text) || !YAML_FIRST_LINE.test(cx.peekLine())) return false;
  let end = line.text.length;
  while (cx.nextLine()) {
    end = cx.lineStart + line.text.length;
    if (FRONT_MATTER_END.test(line.text)) break;
  }
  cx.nextLine();
  cx.addElement(cx.elt("FrontMatter", 0, end));
  return true;
}

const ALERT = /^\[!(NOTE|TIP|IMPORTANT|WARNING|CAUTION)\]/i;

function parseAlertMarker(cx: InlineContext, next: number, pos: number): number {
  if (next !== BRACKET || cx.char(pos + 1) !== BANG) return -1;
  const m = ALERT.exec(cx.slice(pos, Math.min(cx.end, pos + 12)));
  return m ? cx.addElement(cx.elt("AlertMarker", pos, pos + m[0].length)) : -1;
}

const extensions: MarkdownConfig = {
  defineNodes: [
    { name: "InlineMath", style: mathTag },
    { name: "MathMark", style: tags.processingInstruction },
    { name: "BlockMath", block: true, style: mathTag },
    { name: "FrontMatter", block: true, style: tags.meta },
    { name: "AlertMarker", style: alertTag },
  ],
  parseInline: [
    { name: "InlineMath", parse: parseInlineMath, before: "Emphasis" },
    { name: "AlertMarker", parse: parseAlertMarker, before: "Link" },
  ],
  parseBlock: [
    { name: "FrontMatter", parse: parseFrontMatter, before: "HorizontalRule" },
    { name: "BlockMath", parse: parseBlockMath, before: "IndentedCode" },
  ],
};

const languageLoadListeners = new Set<() => void>();
const languagesLoading = new Set<LanguageDescription>();

/**
 * Calls `listener` each time the language of a fenced block has loaded;
 * returns the function that stops it. The editor library sometimes misses
 * that moment and leaves the block uncoloured until the next change, so the
 * editor parses what it shows again then.
 */
export function onCodeLanguageLoaded(listener: () => void): () => void {
  languageLoadListeners.add(listener);
  return () => languageLoadListeners.delete(listener);
}

/** The parser of a fenced block's code: its language's, loaded the first time a block names it. */
function codeParser(info: string): Parser | null {
  const found = LanguageDescription.matchLanguageName(languages, /\S*/.exec(info)?.[0] ?? "", true);
  if (!found) return null;
  if (found.support) return found.support.language.parser;
  const loading = found.load();
  if (!languagesLoading.has(found)) {
    languagesLoading.add(found);
    void loading.then(
      () => languageLoadListeners.forEach((listener) => listener()),
      () => languagesLoading.delete(found),
    );
  }
  return ParseContext.getSkippingParser(loading);
}

const standard = markdown({
  base: markdownLanguage,
  extensions,
  addKeymap: false,
  completeHTMLTags: false,
  pasteURLAsLink: false,
});

/**
 * The Markdown language with its extensions; no keys of its own (the editor
 * has them) and no completion. Its parse keeps the unchanged top of a long
 * document, and code and HTML are parsed in their own languages.
 */
export const markdownSupport: Extension = new LanguageSupport(
  new Language(
    standard.language.data,
    prefixKeepingParser(
      (markdownLanguage.parser as MarkdownParser).configure([extensions]),
      (parseCode({ codeParser, htmlParser: html({ matchClosingTags: false }).language.parser }) as MarkdownConfig)
        .wrap!,
    ),
    [],
    "markdown",
  ),
  standard.support,
);

const style = HighlightStyle.define([
  { tag: tags.heading, color: syntaxColor("heading"), fontWeight: "bold" },
  { tag: alertTag, color: syntaxColor("heading"), fontWeight: "bold" },
  { tag: tags.emphasis, fontStyle: "italic" },
  { tag: tags.strong, fontWeight: "bold" },
  { tag: tags.strikethrough, textDecoration: "line-through" },
  { tag: [tags.link, tags.url], color: syntaxColor("link") },
  { tag: tags.monospace, color: syntaxColor("code") },
  { tag: tags.quote, color: syntaxColor("quote") },
  { tag: [tags.processingInstruction, tags.contentSeparator, tags.meta, tags.labelName], color: syntaxColor("mark") },
  { tag: tags.atom, color: syntaxColor("mark") },
  { tag: mathTag, color: syntaxColor("math") },
  { tag: [tags.keyword, tags.operatorKeyword, tags.modifier, tags.definitionKeyword], color: syntaxColor("keyword") },
  { tag: [tags.string, tags.special(tags.string), tags.regexp], color: syntaxColor("string") },
  { tag: [tags.number, tags.bool, tags.null], color: syntaxColor("number") },
  { tag: [tags.comment, tags.lineComment, tags.blockComment], color: syntaxColor("comment"), fontStyle: "italic" },
]);

export const markdownHighlighting: Extension = syntaxHighlighting(style);
