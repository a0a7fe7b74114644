// Limits of the workspace layout: panel sizes through the resizers and the
// editor's font size through the zoom actions and zen mode.

import {
  EDITOR_WIDTH_PCT_MAX,
  EDITOR_WIDTH_PCT_MIN,
  FONT_SIZE_DEFAULT,
  FONT_SIZE_MAX,
  FONT_SIZE_MIN,
  FONT_SIZE_STEP,
  TOC_WIDTH_MAX,
  TOC_WIDTH_MIN,
} from "../preferences/userSettings";
import { clamp } from "../preferences/settingKinds";

/** Zen mode never shows the text smaller than this. */
export const ZEN_MIN_FONT_SIZE = 18;

export function resizedTocWidth(width: number, delta: number): number {
  return clamp(width + delta, TOC_WIDTH_MIN, TOC_WIDTH_MAX);
}

/**
 * The editor's share of the row after moving the editor/preview boundary by
 * `delta` pixels; `available` is the window width less the outline's.
 */
export function resizedEditorWidthPct(pct: number, delta: number, available: number): number {
  if (available <= 0) return pct;
  return clamp((((available * pct) / 100 + delta) / available) * 100, EDITOR_WIDTH_PCT_MIN, EDITOR_WIDTH_PCT_MAX);
}

export const zoomedIn = (fontSize: number) => Math.min(fontSize + FONT_SIZE_STEP, FONT_SIZE_MAX);
export const zoomedOut = (fontSize: number) => Math.max(fontSize - FONT_SIZE_STEP, FONT_SIZE_MIN);
export const zoomReset = () => FONT_SIZE_DEFAULT;

export function shownFontSize(fontSize: number, zenMode: boolean): number {
  return zenMode ? Math.max(fontSize, ZEN_MIN_FONT_SIZE) : fontSize;
}
