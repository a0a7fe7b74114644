// Pictures added to the active document: pasted from the clipboard or
// dropped on the window. Each is copied by the backend into the "assets"
// folder beside the document (never over an existing file) and a Markdown
// image pointing at the copy is inserted at the caret. An untitled document
// is saved first; when its save is cancelled, nothing is inserted.

export const PICTURE_EXTENSIONS = ["png", "jpg", "jpeg", "gif", "webp", "svg", "avif", "bmp", "ico"] as const;
export const ADD_PICTURE_FAILED = "Failed to add picture:";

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

export type Picture = { kind: "pasted"; bytes: Blob } | { kind: "clipboard"; base64: string } | { kind: "file"; path: string };

export interface PictureHost {
  /** The active document's file, or null when untitled. */
  documentPath(): string | null;
  /** Saves the active document (asking for a name when untitled); its path afterwards, or null. */
  saveActiveDocument(): Promise<string | null>;
  addPicture(documentPath: string, name: string, base64: string): Promise<string>;
  addPictureFile(documentPath: string, source: string): Promise<string>;
  /** Inserts `text` at the caret as the user's own edit. */
  insertAtCaret(text: string): void;
  now(): Date;
}

async function base64Of(blob: Blob): Promise<string> {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let binary = "";
  const CHUNK = 0x8000;
  for (let i = 0; i < bytes.length; i += CHUNK) binary += String.fromCharCode(...bytes.subarray(i, i + CHUNK));
  return btoa(binary);
}

export async function addPictures(host: PictureHost, pictures: readonly Picture[]): Promise<void> {
  if (pictures.length === 0) return;
  const documentPath = host.documentPath() ?? (await host.saveActiveDocument());
  if (!documentPath) return;
  const inserted: string[] = [];
  for (const picture of pictures) {
    try {
      const name =
        picture.kind === "file"
          ? await host.addPictureFile(documentPath, picture.path)
          : await host.addPicture(
              documentPath,
              pastedPictureName(host.now()),
              picture.kind === "clipboard" ? picture.base64 : await base64Of(picture.bytes),
            );
      inserted.push(pictureMarkdown(name));
    } catch (error) {
      console.error(ADD_PICTURE_FAILED, error);
    }
  }
  if (inserted.length > 0) host.insertAtCaret(inserted.join("\n"));
}
