// The app's "Export as HTML...", "Export as PDF..." and "Print..." for the
// active document: the save dialog proposes the document's name with the
// new extension in its folder (the documents folder for an untitled one),
// the work reports its progress, and one export runs at a time; a second
// one meanwhile is refused with a message.

import type { MessageOptions, SaveDialogOptions } from "../platform/backend";
import { displayFileName } from "../documents/fileName";
import { errorText } from "../documents/fileMessages";
import { EXPORT_EXTENSIONS, type ExportFormat } from "./writeExport";

export const EXPORT_RUNNING_TITLE = "Quillory - Export";
export const EXPORT_RUNNING_MESSAGE = "An export is already running. Try again once it has finished.";
export const EXPORT_FAILED_TITLE = "Quillory - Export Failed";
export const PRINT_FAILED_TITLE = "Quillory - Print Failed";

export function exportFailedMessage(name: string, error: unknown): string {
  return `"${name}" could not be exported.\n\n${errorText(error)}`;
}

const DIALOG: Readonly<Record<ExportFormat, { title: string; filter: string }>> = {
  html: { title: "Export as HTML", filter: "HTML" },
  pdf: { title: "Export as PDF", filter: "PDF" },
};

/** The document to export: its text and its path (null when untitled). */
export interface ExportSource {
  markdown: string;
  path: string | null;
}

export interface ExportHost {
  dialog: {
    save(options: SaveDialogOptions): Promise<string | null>;
    message(message: string, options?: MessageOptions): Promise<unknown>;
  };
  /** The documents folder joined with a name; rejects when there is none. */
  inDocumentsFolder(name: string): Promise<string>;
  write(source: ExportSource, output: string, format: ExportFormat, onProgress: (done: number) => void): Promise<void>;
  /** Resolves to whether the document was sent to a printer. */
  print(source: ExportSource, onProgress: (done: number) => void): Promise<boolean>;
  /** The share of the running export done, or null when none runs. */
  showProgress(done: number | null): void;
}

/** `path` with its extension (if any) replaced by `extension`. */
export function withExtension(path: string, extension: string): string {
  const slash = path.lastIndexOf("/");
  const dot = path.lastIndexOf(".");
  const stem = dot > slash + 1 ? path.slice(0, dot) : path;
  return `${stem}.${extension}`;
}

async function proposedPath(host: ExportHost, source: ExportSource, format: ExportFormat): Promise<string | undefined> {
  const extension = EXPORT_EXTENSIONS[format][0];
  if (source.path) return withExtension(source.path, extension);
  try {
    return await host.inDocumentsFolder(withExtension(displayFileName(null), extension));
  } catch {
    return undefined;
  }
}

/** Runs the exports of one window, one at a time. */
export class DocumentExports {
  private running = false;

  constructor(private readonly host: ExportHost) {}

  /** Asks where, then writes the document there in `format`. */
  exportAs(source: ExportSource, format: ExportFormat): Promise<void> {
    return this.once(EXPORT_FAILED_TITLE, source, async (onProgress) => {
      const output = await this.host.dialog.save({
        title: DIALOG[format].title,
        defaultPath: await proposedPath(this.host, source, format),
        filters: [{ name: DIALOG[format].filter, extensions: [...EXPORT_EXTENSIONS[format]] }],
      });
      if (output === null) return;
      await this.host.write(source, output, format, onProgress);
    });
  }

  /** Lays the document out in pages and shows the print dialog. */
  print(source: ExportSource): Promise<void> {
    return this.once(PRINT_FAILED_TITLE, source, (onProgress) =>
      this.host.print(source, onProgress).then(() => undefined),
    );
  }

  private async once(
    failedTitle: string,
    source: ExportSource,
    work: (onProgress: (done: number) => void) => Promise<void>,
  ) {
    if (this.running) {
      await this.host.dialog.message(EXPORT_RUNNING_MESSAGE, { title: EXPORT_RUNNING_TITLE, kind: "info" });
      return;
    }
    this.running = true;
    try {
      await work((done) => this.host.showProgress(done));
    } catch (error) {
      await this.host.dialog.message(exportFailedMessage(displayFileName(source.path), error), {
        title: failedTitle,
        kind: "error",
      });
    } finally {
      this.running = false;
      this.host.showProgress(null);
    }
  }
}
