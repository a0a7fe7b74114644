// Pictures added to the active document: pasted from the clipboard or
// dropped on the window. Each is copied by the backend into the "assets"
// folder beside the document (never over an existing file) and a Markdown
// image pointing at the copy is inserted at the caret. An untitled document
// is saved first; when its save is cancelled, nothing is inserted. A
// picture that cannot be copied is named to the user with the reason, and
// nothing is inserted for it.

import { errorText } from "./fileMessages";

export const PICTURE_EXTENSIONS = ["png", "jpg", "jpeg", "gif", "webp", "svg", "avif", "bmp", "ico"] as const;
export const ADD_PICTURE_FAILED = "Failed to add picture:";
export const PICTURE_NOT_SAVED_TITLE = "Quillory - Picture Not Saved";

/** What the user is told when a picture could not be copied beside the document. */
export function pictureNotSavedMessage(error: unknown): string {
  return `The picture could not be saved: ${errorText(error)}`;
}

export function isPicturePath(path: string): boolean {
  const lower = path.toLowerCase();
  return PICTURE_EXTENSIONS.some((ext) => lower.endsWith(`.${ext}`));
}

const two = (n: number) => String(n).padStart(2, "0");

/** "image-YYYYMMDD-HHMMSS.png", in local time. */
export function pastedPictureName(now: Date): string {
  const date = `${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}`;
  return `image-${date}-${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.png`;
}

/** The Markdown image for a file in the assets folder; the name is escaped as an address. */
export function pictureMarkdown(name: string): string {
  return `![](assets/${name.split("/").map(encodeURIComponent).join("/")})`;
}

/** "clipboard": the picture the system clipboard holds, which the host copies itself. */
export type Picture = { kind: "pasted"; bytes: Blob } | { kind: "clipboard" } | { kind: "file"; path: string };

export interface PictureHost {
  /** The active document's file, or null when untitled. */
  documentPath(): string | null;
  /** Saves the active document (asking for a name when untitled); its path afterwards, or null. */
  saveActiveDocument(): Promise<string | null>;
  addPicture(documentPath: string, name: string, base64: string): Promise<string>;
  addPictureFile(documentPath: string, source: string): Promise<string>;
  /** Copies the clipboard's picture as `name`; the name used, or null when the clipboard holds none. */
  addClipboardPicture(documentPath: string, name: string): Promise<string | null>;
  /** Tells the user `message`, an error. */
  tell(message: string): Promise<void>;
  /** Inserts `text` at the caret as the user's own edit. */
  insertAtCaret(text: string): void;
  now(): Date;
}

/** The blob's bytes in base64, encoded by the engine away from the page's script. */
function base64Of(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const address = String(reader.result);
      resolve(address.slice(address.indexOf(",") + 1));
    };
    reader.onerror = () => reject(reader.error ?? new Error("the picture could not be read"));
    reader.readAsDataURL(blob);
  });
}

function addOne(host: PictureHost, documentPath: string, picture: Picture): Promise<string | null> {
  switch (picture.kind) {
    case "file":
      return host.addPictureFile(documentPath, picture.path);
    case "clipboard":
      return host.addClipboardPicture(documentPath, pastedPictureName(host.now()));
    case "pasted":
      return base64Of(picture.bytes).then((data) => host.addPicture(documentPath, pastedPictureName(host.now()), data));
  }
}

export async function addPictures(host: PictureHost, pictures: readonly Picture[]): Promise<void> {
  if (pictures.length === 0) return;
  const documentPath = host.documentPath() ?? (await host.saveActiveDocument());
  if (!documentPath) return;
  const inserted: string[] = [];
  for (const picture of pictures) {
    try {
      const name = await addOne(host, documentPath, picture);
      if (name !== null) inserted.push(pictureMarkdown(name));
    } catch (error) {
      await host.tell(pictureNotSavedMessage(error));
    }
  }
  if (inserted.length > 0) host.insertAtCaret(inserted.join("\n"));
}
