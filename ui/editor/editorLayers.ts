import type { CSSProperties } from "react";

/** Vertical padding of every editor layer, in pixels. */
export const EDITOR_PADDING_Y = 24;
export const LINE_HEIGHT = 1.6;

/**
 * The text metrics every editor layer shares with the text area (font size,
 * line height, padding, wrapping), so the gutter, the highlights and the
 * text line up row for row. The font family is the `font-mono` class.
 */
export function editorLayerStyle(fontSize: number, showLineNumbers: boolean): CSSProperties {
  return {
    fontSize: `${fontSize}px`,
    lineHeight: LINE_HEIGHT,
    paddingTop: EDITOR_PADDING_Y,
    paddingBottom: EDITOR_PADDING_Y,
    paddingLeft: showLineNumbers ? "4.5rem" : "1.5rem",
    paddingRight: "1.5rem",
    whiteSpace: "pre-wrap",
    overflowWrap: "break-word",
    wordBreak: "normal",
    tabSize: 8,
  };
}
