// What the addresses in a rendered document point at. A document's links and
// images are written relative to the file it lives in; the page itself lives
// on the app's origin, so the preview resolves them here: against the
// document's folder, never against the page. An untitled document has no
// folder, so its relative addresses point at nothing.

import { isSupportedDocument } from "../documents/documentFiles";

/** The scheme the host answers local pictures on (only files that are pictures). */
export const IMAGE_SCHEME = "local-image";
const IMAGE_ORIGIN = `${IMAGE_SCHEME}://localhost`;

/** Schemes the host hands to the system's handler when a link is followed. */
const EXTERNAL = /^(https?|mailto|tel):/i;
const SCHEME = /^[a-z][a-z0-9+.-]*:/i;

export type LinkTarget =
  | { kind: "anchor"; id: string }
  | { kind: "document"; path: string; anchor: string | null }
  | { kind: "file"; path: string }
  | { kind: "external" }
  | { kind: "none" };

function decode(part: string): string {
  try {
    return decodeURIComponent(part);
  } catch {
    return part;
  }
}

/** `path` with "." and ".." segments resolved; `path` is absolute. */
function normalize(path: string): string {
  const out: string[] = [];
  for (const segment of path.split("/")) {
    if (segment === "" || segment === ".") continue;
    if (segment === "..") out.pop();
    else out.push(segment);
  }
  return `/${out.join("/")}`;
}

function folderOf(documentPath: string): string {
  return documentPath.slice(0, documentPath.lastIndexOf("/") + 1) || "/";
}

/**
 * The absolute file path an address names, and its fragment: a relative
 * address resolves against the document's folder, "/…" and "file:" are
 * absolute. Null for other schemes, and for a relative address without a
 * document folder.
 */
export function localPath(
  address: string,
  documentPath: string | null,
): { path: string; anchor: string | null } | null {
  let rest = address.trim();
  const hash = rest.indexOf("#");
  const anchor = hash >= 0 ? decode(rest.slice(hash + 1)) : null;
  if (hash >= 0) rest = rest.slice(0, hash);
  const query = rest.indexOf("?");
  if (query >= 0) rest = rest.slice(0, query);
  if (/^file:/i.test(rest)) {
    rest = rest.replace(/^file:(\/\/[^/]*)?/i, "");
    if (!rest.startsWith("/")) return null;
  } else if (SCHEME.test(rest) || rest.startsWith("//")) {
    return null;
  } else if (!rest.startsWith("/")) {
    if (!documentPath?.startsWith("/") || rest === "") return null;
    rest = folderOf(documentPath) + rest;
  }
  return { path: normalize(decode(rest)), anchor };
}

/** What following `href` in the document at `documentPath` should do. */
export function linkTarget(href: string, documentPath: string | null): LinkTarget {
  const trimmed = href.trim();
  if (trimmed.startsWith("#"))
    return trimmed.length > 1 ? { kind: "anchor", id: decode(trimmed.slice(1)) } : { kind: "none" };
  if (EXTERNAL.test(trimmed)) return { kind: "external" };
  const local = localPath(trimmed, documentPath);
  if (!local) return { kind: "none" };
  if (isSupportedDocument(local.path)) return { kind: "document", path: local.path, anchor: local.anchor || null };
  return { kind: "file", path: local.path };
}

/** An http(s) or protocol-relative address: fetching it reaches the network. */
export function isRemote(address: string): boolean {
  return /^\s*(https?:)?\/\//i.test(address);
}

/**
 * The address a picture is loaded from: local files through the host's
 * picture scheme, with `stamp` so a picture changed on disk is read again
 * when its block is rendered again; data: and remote addresses as written.
 * Null when it names nothing that can be shown.
 */
export function imageAddress(src: string, documentPath: string | null, stamp: number): string | null {
  if (/^\s*(data|blob):/i.test(src) || isRemote(src)) return src;
  if (src.startsWith(IMAGE_ORIGIN)) return src;
  const local = localPath(src, documentPath);
  if (!local) return null;
  const encoded = local.path.split("/").map(encodeURIComponent).join("/");
  return `${IMAGE_ORIGIN}${encoded}?v=${stamp}`;
}
