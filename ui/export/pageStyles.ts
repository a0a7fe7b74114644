// The document styles for an exported file: the interface's own style sheets
// as the page holds them (typography, document rules, KaTeX), with each web
// font embedded as a data address. Only a font's WOFF2 form is kept; every
// engine that shows the file reads it.

/** The text of every style rule the page holds, in order. */
export function pageRules(doc: Document = document): string[] {
  const rules: string[] = [];
  for (const sheet of Array.from(doc.styleSheets)) {
    try {
      for (const rule of Array.from(sheet.cssRules)) rules.push(rule.cssText);
    } catch {
      // A sheet from another origin cannot be read; the interface has none.
    }
  }
  return rules;
}

const FONT_SOURCE = /src:\s*((?:url\([^)]*\)|[^;}])*)/g;
const SOURCE = /url\(\s*["']?([^"')]+)["']?\s*\)\s*(?:format\(\s*["']?([\w-]+)["']?\s*\))?/g;

/** The WOFF2 file among a face's sources, by its format or its name. */
function woff2Source(sources: string): string | null {
  for (const [, url, format] of sources.matchAll(SOURCE)) {
    if (format === "woff2" || /\.woff2$/i.test(url) || /^data:font\/woff2/i.test(url)) return url;
  }
  return null;
}

/**
 * `css` with the sources of every font face replaced by its WOFF2 file as a
 * data address, read through `readData` unless it is one already. A face
 * whose file cannot be read keeps its sources as they are.
 */
export async function embedFonts(css: string, readData: (url: string) => Promise<string>): Promise<string> {
  const urls = new Set<string>();
  for (const match of css.matchAll(FONT_SOURCE)) {
    const url = woff2Source(match[1]);
    if (url && !url.startsWith("data:")) urls.add(url);
  }
  const data = new Map<string, string>();
  await Promise.all(
    Array.from(urls, async (url) => {
      try {
        data.set(url, await readData(url));
      } catch {
        // Left to its address: the face falls back to the next font.
      }
    }),
  );
  return css.replace(FONT_SOURCE, (whole, sources: string) => {
    const url = woff2Source(sources) ?? "";
    const address = url.startsWith("data:") ? url : data.get(url);
    return address ? `src: url("${address}") format("woff2")` : whole;
  });
}

/** A same-origin file as a data address. */
export async function fetchAsDataAddress(url: string): Promise<string> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status}`);
  const blob = await response.blob();
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error(url));
    reader.readAsDataURL(blob);
  });
}

let styles: Promise<string> | null = null;

/** The page's styles with their fonts embedded; read once, since the page's sheets never change. */
export function documentStyles(): Promise<string> {
  styles ??= embedFonts(pageRules().join("\n"), fetchAsDataAddress).catch((error: unknown) => {
    styles = null;
    throw error;
  });
  return styles;
}
