// The Markdown parser, made to leave the unchanged start of a long document
// alone. The editor library parses again from the top after every change:
// it reuses the old tree's blocks, but one small group at a time, so a key
// typed far down a 20,000-line document costs time in proportion to
// everything above it. Here the top-level blocks before the change are taken
// from the old tree as they stand, in a few large pieces, and only the rest
// is parsed (from the start of a top-level block, with the old tree's blocks
// after the change reused as before). The tree is the one a parse from the
// top gives: a block at the top level starts afresh, since the lines before
// it and its own first line decide that, and those are unchanged.

import {
  Parser,
  Tree,
  type Input,
  type ParseWrapper,
  type PartialParse,
  type TreeBuffer,
  type TreeFragment,
} from "@lezer/common";

interface Range {
  from: number;
  to: number;
}

/** Where the parse may start over, and the old tree's pieces before it. */
interface KeptPrefix {
  at: number;
  children: (Tree | TreeBuffer)[];
  positions: number[];
}

/** Above this many top-level pieces the composed tree is balanced again. */
const MAX_PIECES = 64;

function lineEnd(input: Input, pos: number): number {
  for (let at = pos; at < input.length; at += 4096) {
    const chunk = input.read(at, Math.min(input.length, at + 4096));
    const newline = chunk.indexOf("\n");
    if (newline >= 0) return at + newline;
  }
  return input.length;
}

/** The start of the line holding `pos` (a block's node may start after its indentation). */
function lineStart(input: Input, pos: number): number {
  for (let at = pos; at > 0; at -= 4096) {
    const chunk = input.read(Math.max(0, at - 4096), at);
    const newline = chunk.lastIndexOf("\n");
    if (newline >= 0) return at - chunk.length + newline + 1;
  }
  return 0;
}

/** Appends the parts of `tree` (at `offset`) that end by `end`; false when a named node reaches across `end`. */
function piecesBefore(tree: Tree, offset: number, end: number, prefix: KeptPrefix): boolean {
  for (let i = 0; i < tree.children.length; i++) {
    const child = tree.children[i];
    const from = offset + tree.positions[i];
    if (from >= end) return true;
    if (from + child.length <= end) {
      prefix.children.push(child);
      prefix.positions.push(from);
    } else {
      return child instanceof Tree && child.type.isAnonymous && piecesBefore(child, from, end, prefix);
    }
  }
  return true;
}

/**
 * The start of the line where a top-level block of the old tree starts that lies, with the block
 * before it, wholly in the unchanged stretch at the top of the document, and
 * the pieces before it; null when there is none, or when parsing again from
 * there would cost more than from the top (less kept than left to reparse).
 */
export function keptPrefix(fragments: readonly TreeFragment[], input: Input): KeptPrefix | null {
  const first = fragments[0];
  if (!first || first.from !== 0 || first.offset !== 0 || !first.tree.type.isTop) return null;
  let node = first.tree.topNode.childBefore(first.to);
  while (node && lineEnd(input, node.from) >= first.to - 1) node = node.prevSibling;
  node = node?.prevSibling ?? null;
  if (!node) return null;
  const at = lineStart(input, node.from);
  const reach = Math.min(input.length, Math.max(...fragments.map((fragment) => fragment.to)));
  if (at < reach - at) return null;
  const prefix: KeptPrefix = { at, children: [], positions: [] };
  return piecesBefore(first.tree, 0, at, prefix) ? prefix : null;
}

/** The parse of the rest, whose tree is put after the kept pieces. */
class ComposedParse implements PartialParse {
  constructor(
    private readonly rest: PartialParse,
    private readonly prefix: KeptPrefix,
  ) {}

  get parsedPos(): number {
    return this.rest.parsedPos;
  }

  get stoppedAt(): number | null {
    return this.rest.stoppedAt;
  }

  stopAt(pos: number): void {
    this.rest.stopAt(pos);
  }

  advance(): Tree | null {
    const tail = this.rest.advance();
    if (!tail) return null;
    const { at, children, positions } = this.prefix;
    const tree = new Tree(
      tail.type,
      [...children, ...tail.children],
      [...positions, ...tail.positions.map((position) => position + at)],
      at + tail.length,
      tail.propValues,
    );
    return tree.children.length > MAX_PIECES ? tree.balance() : tree;
  }
}

/**
 * `blocks` (a Markdown parser without nested languages) keeping the
 * unchanged top of the document, with `nest` (the nested languages) wrapped
 * around the result.
 */
export function prefixKeepingParser(blocks: Parser, nest: ParseWrapper): Parser {
  return new (class extends Parser {
    createParse(input: Input, fragments: readonly TreeFragment[], ranges: readonly Range[]): PartialParse {
      const whole = ranges.length === 1 && ranges[0].from === 0;
      const prefix = whole ? keptPrefix(fragments, input) : null;
      const parse = prefix
        ? new ComposedParse(blocks.startParse(input, fragments, [{ from: prefix.at, to: ranges[0].to }]), prefix)
        : blocks.startParse(input, fragments, ranges);
      return nest(parse, input, fragments, ranges);
    }
  })();
}
