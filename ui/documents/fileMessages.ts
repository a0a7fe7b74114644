// The native messages of the file flows: a document that could not be read
// or written, a file that is not a document, and the questions before
// closing unsaved text or replacing a file another program changed. Their
// titles are shared by every flow that opens or saves a file.

import { DOCUMENT_EXTENSIONS } from "./documentFiles";

export const CANNOT_OPEN_FILE_TITLE = "Quillory - Cannot Open File";
export const SAVE_FAILED_TITLE = "Quillory - Save Failed";

/** The error text a failed command or service call carries. */
export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export function cannotOpenFileMessage(path: string, error: unknown): string {
  return `"${path}" could not be opened.\n\n${errorText(error)}`;
}

export function saveFailedMessage(path: string, error: unknown): string {
  return `"${path}" could not be saved. Its changes are kept in the editor.\n\n${errorText(error)}`;
}

export const UNSUPPORTED_FILE_TITLE = "Unsupported File";
export const UNSUPPORTED_FILE_MESSAGE = `Unsupported file type. Supported: ${DOCUMENT_EXTENSIONS.map((e) => `.${e}`).join(", ")}`;
export const UNSAVED_CHANGES_TITLE = "Quillory - Unsaved Changes";
/** The close question's answers, left to right; "Save" is the default. */
export const UNSAVED_CHANGES_BUTTONS = ["Save", "Don't Save", "Cancel"] as const;

export const FILE_CHANGED_TITLE = "Quillory - File Changed";
/** The answers before replacing a file another program changed; "Overwrite" is the default. */
export const FILE_CHANGED_BUTTONS = ["Overwrite", "Cancel"] as const;

export function fileChangedMessage(name: string): string {
  return `"${name}" was changed by another program. Overwrite it with your version?`;
}

export function unsavedChangesMessage(name: string): string {
  return `File "${name}" has unsaved changes. Save before closing?`;
}
