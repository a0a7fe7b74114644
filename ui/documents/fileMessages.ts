// The native messages that tell the user a document could not be read or
// written. Their titles are shared by every flow that opens or saves a file.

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
