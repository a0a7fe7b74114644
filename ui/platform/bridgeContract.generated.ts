// Generated from the host's tables by the program bridge_contract
// (src/host/bridge/bridge_contract.h): the command table, the service
// catalog, bridge_protocol.h and error_code.h. Do not edit: after changing
// them, run `cmake --build build --target bridge_contract_ts`.

/** The DOM events that carry the bridge's traffic between the page and the host's relay. */
export const BRIDGE_REQUEST = "quillory-bridge-request";
export const BRIDGE_REPLY = "quillory-bridge-reply";
export const BRIDGE_EVENT = "quillory-bridge-event";

/** The events the host sends the page. */
export const HOST_EVENTS = {
  cliOpen: "cli-open",
  dragDrop: "quillory://drag-drop",
  fileChanged: "quillory://file-changed",
  menuCommand: "quillory://menu-command",
  updateDownload: "quillory://update-download",
} as const;

/** The kinds of failure the host answers beside its error text. */
export const ERROR_CODES = [
  "failed",
  "not_found",
  "invalid_utf8",
  "changed_on_disk",
  "unknown_command",
  "not_allowed",
  "invalid_args",
  "malformed_request",
  "out_of_memory",
  "dropped_call",
] as const;

/** The backend commands, each with the keys of its arguments. */
export interface HostCommands {
  open_file: "path";
  save_file: "path" | "content";
  read_dir: "path";
  search_workspace: "paths" | "query";
  load_user_settings: never;
  save_user_settings: "settings";
  parse_markdown: "content";
  read_document: "path";
  write_document: "path" | "content" | "expected_version";
  file_version: "path";
  open_encoded_file: "path";
  save_encoded_file: "path" | "content" | "encoding" | "expected_version";
  store_draft: "name" | "draft";
  load_drafts: never;
  add_picture: "document_path" | "name" | "data";
  add_picture_file: "document_path" | "source";
  read_picture: "path";
  list_spelling_dictionaries: never;
}

/** The host services, each with the keys of its arguments. */
export interface HostServices {
  "plugin:event|listen": "event";
  "plugin:event|unlisten": "event";
  "plugin:event|emit": "event" | "payload";
  "plugin:event|emit_to": "event" | "payload";
  "plugin:app|name": never;
  "plugin:app|version": never;
  "plugin:app|identifier": never;
  "plugin:app|shell_version": never;
  "plugin:dialog|open": "title" | "filters" | "defaultPath" | "multiple" | "directory";
  "plugin:dialog|save": "title" | "filters" | "defaultPath";
  "plugin:dialog|ask": "message" | "title" | "kind";
  "plugin:dialog|confirm": "message" | "title" | "kind";
  "plugin:dialog|choose": "message" | "title" | "kind" | "buttons";
  "plugin:dialog|message": "message" | "title" | "kind";
  "plugin:export|pdf": "html" | "path" | "links";
  "plugin:export|print": "html" | "links";
  "plugin:export|job": never;
  "plugin:export|finish": "error";
  "plugin:clipboard|has_image": never;
  "plugin:clipboard|save_image": "document_path" | "name";
  "plugin:files|watch": "path";
  "plugin:files|unwatch": "path";
  "plugin:menu|set_file_menu": "sections";
  "plugin:opener|open_url": "url";
  "plugin:opener|reveal_item_in_dir": "path";
  "plugin:path|document_dir": never;
  "plugin:path|home_dir": never;
  "plugin:path|join": "paths";
  "plugin:process|exit": "code";
  "plugin:process|restart": never;
  "plugin:remote_content|set": "allowed";
  "plugin:spelling|configure": "enabled" | "languages";
  "plugin:updater|check": never;
  "plugin:updater|download_and_install": "rid";
  "plugin:updater|contact_url": never;
  "plugin:window|set_title": "title";
  "plugin:window|title": never;
}
