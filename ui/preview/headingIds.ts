// Ids for the preview's headings, so "#anchor" links and the outline can
// find them. The renderer writes an id only for a heading with an attribute
// block; the others get one here, the usual way: the text in lower case,
// spaces to hyphens, punctuation dropped, and "-1", "-2" … for repeats.

import { headingSlug } from "../documents/outline";

/** Headings whose id was given here, so it is given again on the next pass. */
const given = new WeakSet<Element>();

/**
 * Gives every heading under `content` without an id of its own an id from
 * its text. Runs over the whole document after each update, since a heading
 * added above changes the numbers of the repeats below it.
 */
export function assignHeadingIds(content: ParentNode): void {
  const seen = new Map<string, number>();
  for (const heading of content.querySelectorAll("h1, h2, h3, h4, h5, h6")) {
    if (heading.hasAttribute("id") && !given.has(heading)) continue;
    const slug = headingSlug(heading.textContent ?? "");
    const count = seen.get(slug) ?? 0;
    seen.set(slug, count + 1);
    const id = count === 0 ? slug : `${slug}-${count}`;
    if (heading.id !== id) heading.id = id;
    given.add(heading);
  }
}
