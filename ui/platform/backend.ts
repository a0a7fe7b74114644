// The page's typed client of the native side. `BridgeCalls` is the closed
// list of every backend command and host service the interface may call,
// each with the types of its arguments and of its answer; `call` accepts
// only those names. This module is the only place of the interface that
// writes them, and the compiler holds them to the host's own tables
// (bridgeContract.test.ts); the rest of the interface uses the typed
// functions below. A call that fails rejects with a BridgeError.

import { invoke, onHostEvent } from "./bridge";
import { HOST_EVENTS } from "./bridgeContract.generated";

/** A file's version on disk: its size, change time (ms since the epoch) and SHA-256 of its bytes. */
export interface DiskVersion {
  size: number;
  modified: number;
  hash: string;
}

/** A document's text as read, with the version it was read at. */
export interface VersionedText {
  content: string;
  version: DiskVersion;
  /** Set when the file is not UTF-8: the encoding it was decoded from. */
  encoding?: string;
}

/** A save in another encoding: written, or refused for a character it cannot hold. */
export type EncodedSave = { saved: true; version: DiskVersion } | { saved: false; unencodable: string };

/** One folder entry. */
export interface FileInfo {
  name: string;
  path: string;
  is_dir: boolean;
}

/** One matching line, as the backend reports it. */
export interface SearchResult {
  path: string;
  /** The file name. */
  name: string;
  /** The matching line's text. */
  snippet: string;
  /** 1-based. */
  line: number;
}

/** A kept draft: the record stored under `name`. */
export interface StoredDraft {
  name: string;
  draft: unknown;
}

export interface DialogFilter {
  name: string;
  extensions: string[];
}

type DialogKind = "info" | "warning" | "error";

export interface OpenDialogOptions {
  multiple?: boolean;
  directory?: boolean;
  filters?: DialogFilter[];
  defaultPath?: string;
  title?: string;
}

export interface SaveDialogOptions {
  filters?: DialogFilter[];
  defaultPath?: string;
  title?: string;
}

export interface MessageOptions {
  title?: string;
  kind?: DialogKind;
}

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

/** The arguments of a call that takes none. */
type NoArgs = undefined;

/** One command of the menu bar's File menu: its id, and its label with "_" before its mnemonic. */
export interface MenuItem {
  id: string;
  label: string;
}

/** One installed spelling dictionary: its tag ("en_US") and its name in English. */
export interface SpellingDictionary {
  tag: string;
  name: string;
}

export interface SpellingDictionaries {
  dictionaries: SpellingDictionary[];
  /** The system locale's language when a dictionary has it, else English; null with no dictionary. */
  default: string | null;
}

/** Every call the page makes across the bridge: its name, arguments and answer. */
export interface BridgeCalls {
  // Backend commands.
  open_file: { args: { path: string }; answer: string };
  save_file: { args: { path: string; content: string }; answer: string };
  read_dir: { args: { path: string }; answer: FileInfo[] };
  search_workspace: { args: { paths: readonly string[]; query: string }; answer: SearchResult[] };
  load_user_settings: { args: NoArgs; answer: string };
  save_user_settings: { args: { settings: string }; answer: string };
  parse_markdown: { args: { content: string }; answer: string };
  read_document: { args: { path: string }; answer: VersionedText };
  write_document: {
    args: { path: string; content: string; expected_version: DiskVersion | null };
    answer: DiskVersion;
  };
  file_version: { args: { path: string }; answer: DiskVersion | null };
  open_encoded_file: { args: { path: string }; answer: VersionedText & { encoding: string } };
  save_encoded_file: {
    args: { path: string; content: string; encoding: string; expected_version: DiskVersion | null };
    answer: EncodedSave;
  };
  store_draft: { args: { name: string; draft: object | null }; answer: null };
  load_drafts: { args: NoArgs; answer: StoredDraft[] };
  add_picture: { args: { document_path: string; name: string; data: string }; answer: string };
  add_picture_file: { args: { document_path: string; source: string }; answer: string };
  read_picture: { args: { path: string }; answer: string };
  list_spelling_dictionaries: { args: NoArgs; answer: SpellingDictionaries };
  // Host services.
  "plugin:event|listen": { args: { event: string }; answer: null };
  "plugin:event|unlisten": { args: { event: string }; answer: null };
  "plugin:dialog|open": { args: OpenDialogOptions; answer: string[] | string | null };
  "plugin:dialog|save": { args: SaveDialogOptions; answer: string | null };
  "plugin:dialog|ask": { args: MessageOptions & { message: string }; answer: boolean };
  "plugin:dialog|choose": {
    args: MessageOptions & { message: string; buttons: readonly string[] };
    answer: string | null;
  };
  "plugin:dialog|message": { args: MessageOptions & { message: string }; answer: null };
  "plugin:app|version": { args: NoArgs; answer: string };
  "plugin:window|set_title": { args: { title: string }; answer: null };
  "plugin:path|document_dir": { args: NoArgs; answer: string };
  "plugin:path|home_dir": { args: NoArgs; answer: string };
  "plugin:path|join": { args: { paths: string[] }; answer: string };
  "plugin:opener|reveal_item_in_dir": { args: { path: string }; answer: null };
  "plugin:process|restart": { args: NoArgs; answer: null };
  "plugin:clipboard|has_image": { args: NoArgs; answer: boolean };
  "plugin:clipboard|save_image": { args: { document_path: string; name: string }; answer: string | null };
  "plugin:remote_content|set": { args: { allowed: boolean }; answer: null };
  "plugin:spelling|configure": { args: { enabled: boolean; languages: readonly string[] }; answer: null };
  "plugin:files|watch": { args: { path: string }; answer: null };
  "plugin:files|unwatch": { args: { path: string }; answer: null };
  "plugin:menu|set_file_menu": { args: { sections: MenuItem[][] }; answer: null };
  "plugin:export|pdf": {
    args: { html: string; path: string; links: { printed: string; target: string }[] };
    answer: null;
  };
  "plugin:export|print": { args: { html: string; links: { printed: string; target: string }[] }; answer: boolean };
  "plugin:export|job": { args: NoArgs; answer: { input: string; output: string; format: "html" | "pdf" } };
  "plugin:export|finish": { args: { error: string | null }; answer: null };
  "plugin:updater|check": { args: NoArgs; answer: UpdateInfo | null };
  "plugin:updater|download_and_install": { args: { rid: number }; answer: null };
  "plugin:updater|contact_url": { args: NoArgs; answer: string };
}

export type CallName = keyof BridgeCalls;
type Args<N extends CallName> = BridgeCalls[N]["args"];
type Answer<N extends CallName> = BridgeCalls[N]["answer"];

/** Calls `name` with `args`; rejects with the host's error text. Calls without arguments may leave them out. */
export function call<N extends CallName>(
  name: N,
  ...args: Args<N> extends NoArgs ? [] : [Args<N>]
): Promise<Answer<N>> {
  return invoke<Answer<N>>(name, args[0] ?? {});
}

/**
 * Registers `handler` for a host event and tells the host someone listens
 * (the host holds some events until then). Resolves to the function that
 * removes the handler again.
 */
export async function listen<T>(event: string, handler: (payload: T) => void): Promise<() => void> {
  const remove = onHostEvent(event, handler as (payload: unknown) => void);
  await call("plugin:event|listen", { event });
  return () => {
    remove();
    void call("plugin:event|unlisten", { event }).catch(() => undefined);
  };
}

/** Markdown text to the preview's HTML fragment. */
export const renderMarkdown = (content: string) => call("parse_markdown", { content });

/** The lines of the files at `paths` that hold `query`. */
export const searchWorkspace = (paths: readonly string[], query: string) => call("search_workspace", { paths, query });

/** The settings file's text ("{}" when there is none), and its writing. */
export const settingsFile = {
  load: () => call("load_user_settings"),
  save: (text: string) => call("save_user_settings", { settings: text }),
};

/** The backend's keeping of unsaved text. */
export const draftFiles = {
  /** Keeps `draft` under `name`; null removes it. Resolves once it is on disk. */
  store: (name: string, draft: object | null) => call("store_draft", { name, draft }),
  load: () => call("load_drafts"),
};

/** Copies a picture beside a document; resolves to the path to write in the document. */
export const pictureFiles = {
  /** `data` is the picture's bytes in base64. */
  add: (documentPath: string, name: string, data: string) =>
    call("add_picture", { document_path: documentPath, name, data }),
  addFile: (documentPath: string, source: string) => call("add_picture_file", { document_path: documentPath, source }),
  /** The picture at an absolute path as a data: address; refused for anything that is not a picture. */
  readAsData: (path: string) => call("read_picture", { path }),
};

/**
 * Document reads and writes that carry the file's version on disk, and the
 * host's watch on open files. A write given the version it expects fails,
 * writing nothing, when another program changed or removed the file since.
 */
export const diskFiles = {
  read: (path: string) => call("read_document", { path }),
  /** Reads a file in any text encoding; refuses binary data with the reason. */
  readEncoded: (path: string) => call("open_encoded_file", { path }),
  /** Writes in `encoding`, or answers the first character it cannot hold without writing. */
  writeEncoded: (path: string, content: string, encoding: string, expected: DiskVersion | null) =>
    call("save_encoded_file", { path, content, encoding, expected_version: expected }),
  /** Resolves to the version written. With `expected` null the file is replaced whatever it holds. */
  write: (path: string, content: string, expected: DiskVersion | null) =>
    call("write_document", { path, content, expected_version: expected }),
  /** The version on disk now; null when the file is gone. */
  version: (path: string) => call("file_version", { path }),
  /** Whether `path` names a folder that can be listed. */
  folderExists: (path: string) =>
    call("read_dir", { path }).then(
      () => true,
      () => false,
    ),
  watch: (path: string) => call("plugin:files|watch", { path }),
  unwatch: (path: string) => call("plugin:files|unwatch", { path }),
};

export const dialog = {
  /** The chosen paths (one path without `multiple`), or null when cancelled. */
  open: (options: OpenDialogOptions) => call("plugin:dialog|open", options),
  /** The chosen path, or null when cancelled. */
  save: (options: SaveDialogOptions) => call("plugin:dialog|save", options),
  /** Yes/no question; true for yes. */
  ask: (message: string, options: MessageOptions = {}) => call("plugin:dialog|ask", { message, ...options }),
  /**
   * A question answered by one of `buttons` (left to right, the first the
   * default): resolves to the chosen label, or null when the dialog was
   * dismissed with Escape or its close button.
   */
  choose: <B extends string>(message: string, options: MessageOptions & { buttons: readonly B[] }) =>
    call("plugin:dialog|choose", { message, ...options }) as Promise<B | null>,
  message: (message: string, options: MessageOptions = {}) => call("plugin:dialog|message", { message, ...options }),
};

export const appInfo = {
  version: () => call("plugin:app|version"),
};

export const window = {
  setTitle: (title: string) => call("plugin:window|set_title", { title }),
};

export const paths = {
  documentDir: () => call("plugin:path|document_dir"),
  homeDir: () => call("plugin:path|home_dir"),
  join: (...parts: string[]) => call("plugin:path|join", { paths: parts }),
};

export const opener = {
  revealItemInDir: (path: string) => call("plugin:opener|reveal_item_in_dir", { path }),
};

export const processService = {
  restart: () => call("plugin:process|restart"),
};

/** The picture on the system clipboard, copied by the host straight into a document's assets folder. */
export const clipboard = {
  hasImage: () => call("plugin:clipboard|has_image"),
  /** The file name used, or null when the clipboard holds no picture. */
  saveImage: (documentPath: string, name: string) =>
    call("plugin:clipboard|save_image", { document_path: documentPath, name }),
};

/** Whether the host lets the page and its frames reach the network; it refuses until told otherwise. */
export const remoteContent = {
  setAllowed: (allowed: boolean) => call("plugin:remote_content|set", { allowed }),
};

export const spelling = {
  /** The installed dictionaries and the one to use when none is chosen. */
  dictionaries: () => call("list_spelling_dictionaries"),
  /** Switches the checker on or off and names the dictionaries it checks against. */
  configure: (enabled: boolean, languages: readonly string[]) =>
    call("plugin:spelling|configure", { enabled, languages }),
};

export const UPDATE_DOWNLOAD_EVENT = HOST_EVENTS.updateDownload;

export const updater = {
  /** The newer release, or null when the running version is current. Rejects with the host's error text. */
  check: () => call("plugin:updater|check"),
  /**
   * Downloads, verifies and installs `update`, reporting the download to
   * `onEvent`; resolves once installed. A handle serves one attempt: after
   * a failure, check again.
   */
  downloadAndInstall: async (update: UpdateInfo, onEvent: (e: DownloadEvent) => void) => {
    const unlisten = await listen<DownloadEvent>(UPDATE_DOWNLOAD_EVENT, onEvent);
    try {
      await call("plugin:updater|download_and_install", { rid: update.rid });
    } finally {
      unlisten();
    }
  },
  /** The maker's page for reporting problems. */
  contactUrl: () => call("plugin:updater|contact_url"),
};

/** The menu bar's File menu: its commands, a separator between sections. */
export const fileMenu = {
  show: (sections: MenuItem[][]) => call("plugin:menu|set_file_menu", { sections }),
};

/** Host event: something happened to a watched file; the payload names its path. */
export const FILE_CHANGED_EVENT = HOST_EVENTS.fileChanged;
export const DRAG_DROP_EVENT = HOST_EVENTS.dragDrop;
export const CLI_OPEN_EVENT = HOST_EVENTS.cliOpen;
/** The menu bar's choice: the id of the command to run. */
export const MENU_COMMAND_EVENT = HOST_EVENTS.menuCommand;
