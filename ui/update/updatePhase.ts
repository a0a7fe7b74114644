// The update dialog's phases and the pure transitions between them.

import type { DownloadEvent, UpdateInfo } from "../platform/backend";
import { UPDATE_TEXT } from "./texts";

export type UpdatePhase =
  | { phase: "checking" }
  | { phase: "available"; version: string; notes: string }
  | { phase: "up-to-date" }
  | { phase: "downloading"; version: string; progress: number; downloaded: number; total: number }
  | { phase: "installing"; version: string }
  | { phase: "ready"; version: string }
  | { phase: "error"; message: string };

export type UpdateAction =
  | { type: "checked"; update: UpdateInfo | null }
  | { type: "downloadStarted" }
  | { type: "downloadEvent"; event: DownloadEvent }
  | { type: "installed" }
  | { type: "failed"; message: string };

export const INITIAL_PHASE: UpdatePhase = { phase: "checking" };

function versionOf(state: UpdatePhase): string {
  return "version" in state ? state.version : UPDATE_TEXT.unknownVersion;
}

function onDownloadEvent(state: UpdatePhase, event: DownloadEvent): UpdatePhase {
  // Events of a download the dialog no longer shows (it failed or moved on).
  if (state.phase !== "downloading") return state;
  switch (event.event) {
    case "Started":
      return { ...state, total: event.data.contentLength ?? 0 };
    case "Progress": {
      const downloaded = state.downloaded + event.data.chunkLength;
      const progress = state.total > 0 ? Math.min(100, (downloaded / state.total) * 100) : 0;
      return { ...state, downloaded, progress };
    }
    case "Finished":
      return { phase: "installing", version: state.version };
  }
}

export function reduceUpdate(state: UpdatePhase, action: UpdateAction): UpdatePhase {
  switch (action.type) {
    case "checked":
      return action.update
        ? { phase: "available", version: action.update.version, notes: action.update.notes ?? "" }
        : { phase: "up-to-date" };
    case "downloadStarted":
      return { phase: "downloading", version: versionOf(state), progress: 0, downloaded: 0, total: 0 };
    case "downloadEvent":
      return onDownloadEvent(state, action.event);
    case "installed":
      return { phase: "ready", version: versionOf(state) };
    case "failed":
      return { phase: "error", message: action.message };
  }
}

/** Whether the close button, the backdrop, "Later" and "Close" may close the dialog. */
export function isClosable(state: UpdatePhase): boolean {
  return state.phase !== "downloading" && state.phase !== "installing";
}

/** The text of a failure as the dialog shows it. */
export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
