// Typed wrappers over the host's native services, one function per
// operation, so components never build raw bridge messages. Each service
// operation is reached as "plugin:<service>|<operation>".

import { invoke, listen } from "./bridge";

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export const dialog = {
  /** The chosen paths (one path without `multiple`), or null when cancelled. */
  open: (options: {
    multiple?: boolean;
    directory?: boolean;
    filters?: DialogFilter[];
    defaultPath?: string;
    title?: string;
  }) => invoke<string[] | string | null>("plugin:dialog|open", options),
  /** The chosen path, or null when cancelled. */
  save: (options: { filters?: DialogFilter[]; defaultPath?: string; title?: string }) =>
    invoke<string | null>("plugin:dialog|save", options),
  /** Yes/no question; true for yes. */
  ask: (message: string, options: { title?: string; kind?: "info" | "warning" | "error" } = {}) =>
    invoke<boolean>("plugin:dialog|ask", { message, ...options }),
  /**
   * A question answered by one of `buttons` (left to right, the first the
   * default): resolves to the chosen label, or null when the dialog was
   * dismissed with Escape or its close button.
   */
  choose: <B extends string>(
    message: string,
    options: { title?: string; kind?: "info" | "warning" | "error"; buttons: readonly B[] },
  ) => invoke<B | null>("plugin:dialog|choose", { message, ...options }),
  message: (message: string, options: { title?: string; kind?: "info" | "warning" | "error" } = {}) =>
    invoke<null>("plugin:dialog|message", { message, ...options }),
};

export const appInfo = {
  name: () => invoke<string>("plugin:app|name"),
  version: () => invoke<string>("plugin:app|version"),
  identifier: () => invoke<string>("plugin:app|identifier"),
};

export const window = {
  setTitle: (title: string) => invoke<null>("plugin:window|set_title", { title }),
  title: () => invoke<string>("plugin:window|title"),
};

export const paths = {
  documentDir: () => invoke<string>("plugin:path|document_dir"),
  homeDir: () => invoke<string>("plugin:path|home_dir"),
  join: (...parts: string[]) => invoke<string>("plugin:path|join", { paths: parts }),
};

export const opener = {
  openUrl: (url: string) => invoke<null>("plugin:opener|open_url", { url }),
  revealItemInDir: (path: string) => invoke<null>("plugin:opener|reveal_item_in_dir", { path }),
};

export const processService = {
  exit: (code = 0) => invoke<null>("plugin:process|exit", { code }),
  restart: () => invoke<null>("plugin:process|restart"),
};

/** The picture on the system clipboard, as base64 PNG; null when it holds none. */
export const clipboard = {
  readImage: () => invoke<string | null>("plugin:clipboard|read_image"),
};

/** Pops up the native Cut / Copy / Paste menu at the pointer. */
export const contextMenu = {
  popupEditMenu: () => invoke<null>("plugin:menu|popup_edit"),
};

/** A newer release found by a check. `rid` names it to `downloadAndInstall`. */
export interface UpdateInfo {
  rid: number;
  version: string;
  currentVersion: string;
  notes: string | null;
  date: string | null;
  rawJson: Record<string, unknown>;
}

export type DownloadEvent =
  | { event: "Started"; data: { contentLength: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

export const UPDATE_DOWNLOAD_EVENT = "quillory://update-download";

export const updater = {
  /** The newer release, or null when the running version is current. Rejects with the host's error text. */
  check: () => invoke<UpdateInfo | null>("plugin:updater|check"),
  /**
   * Downloads, verifies and installs `update`, reporting the download to
   * `onEvent`; resolves once installed. A handle serves one attempt: after
   * a failure, check again.
   */
  downloadAndInstall: async (update: UpdateInfo, onEvent: (e: DownloadEvent) => void) => {
    const unlisten = await listen<DownloadEvent>(UPDATE_DOWNLOAD_EVENT, onEvent);
    try {
      await invoke<null>("plugin:updater|download_and_install", { rid: update.rid });
    } finally {
      unlisten();
    }
  },
  /** The maker's page for reporting problems. */
  contactUrl: () => invoke<string>("plugin:updater|contact_url"),
};

export const DRAG_DROP_EVENT = "quillory://drag-drop";
export const CLI_OPEN_EVENT = "cli-open";

export { listen };
