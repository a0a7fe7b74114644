import { findMatches, INVALID_REGEX, PLAIN_FIND, type FindOptions } from "./find";
import { expandReplacement, indexAtOrAfter, replaceAll, replaceOne } from "./replace";

const opts = (o: Partial<FindOptions>): FindOptions => ({ ...PLAIN_FIND, ...o });
const CASE = opts({ matchCase: true });
const WORD = opts({ wholeWord: true });
const REGEX = opts({ regex: true });

describe("findMatches with the toggles", () => {
  it.each([
    // text, term, options, [from, to] of each match
    [
      "Cat cat CAT",
      "cat",
      PLAIN_FIND,
      [
        [0, 3],
        [4, 7],
        [8, 11],
      ],
    ],
    ["Cat cat CAT", "cat", CASE, [[4, 7]]],
    [
      "cat concat cat_s cat.",
      "cat",
      WORD,
      [
        [0, 3],
        [17, 20],
      ],
    ],
    ["café cafés", "café", WORD, [[0, 4]]],
    [
      "a1 b22 c333",
      String.raw`\d+`,
      REGEX,
      [
        [1, 2],
        [4, 6],
        [8, 11],
      ],
    ],
    ["one\ntwo", "^t", REGEX, [[4, 5]]],
    [
      "aaaa",
      "aa",
      PLAIN_FIND,
      [
        [0, 2],
        [1, 3],
        [2, 4],
      ],
    ],
    [
      "aaaa",
      "aa",
      CASE,
      [
        [0, 2],
        [2, 4],
      ],
    ],
    ["x", "^", REGEX, []],
    ["a.b axb", ".", CASE, [[1, 2]]],
  ] as const)("%j, %j with %j", (text, term, options, expected) => {
    const found = findMatches(text, term, options);
    expect(found).toEqual({ ok: true, matches: expected.map(([from, to]) => ({ from, to })) });
  });

  it.each(["(", "[a-", "a{2,1}", "\\"])("reports %j as an invalid regular expression", (term) => {
    expect(findMatches("abc", term, REGEX)).toEqual({ ok: false, reason: INVALID_REGEX });
    expect(replaceAll("abc", term, "x", REGEX)).toEqual({ ok: false, reason: INVALID_REGEX });
  });

  it("takes a regular-expression character literally without the toggle", () => {
    expect(findMatches("a(b", "(", CASE)).toEqual({ ok: true, matches: [{ from: 1, to: 2 }] });
  });
});

describe("replaceAll", () => {
  it.each([
    // text, term, replacement, options, result, count
    ["Cat cat CAT", "cat", "dog", PLAIN_FIND, "dog dog dog", 3],
    ["Cat cat CAT", "cat", "dog", CASE, "Cat dog CAT", 1],
    ["cat concat", "cat", "dog", WORD, "dog concat", 1],
    ["aaaa", "aa", "b", PLAIN_FIND, "bb", 2],
    ["John Smith, Ada Lovelace", String.raw`(\w+) (\w+)`, "$2 $1", REGEX, "Smith John, Lovelace Ada", 2],
    ["2026-12-16", String.raw`(?<y>\d+)-(?<m>\d+)-(?<d>\d+)`, "$<d>.$<m>.$<y>", REGEX, "16.12.2026", 1],
    ["price 5", String.raw`\d`, "$$$&", REGEX, "price $5", 1],
    ["a1", String.raw`(\d)`, "[$1]", PLAIN_FIND, "a1", 0],
    ["x $1 x", "x", "$1", PLAIN_FIND, "$1 $1 $1", 2],
    ["line\nline", "^line$", "-", REGEX, "-\n-", 2],
  ] as const)("%j: %j → %j (%j)", (text, term, replacement, options, expected, count) => {
    const result = replaceAll(text, term, replacement, options);
    if (count === 0) expect(result).toEqual({ ok: false, reason: "no match" });
    else expect(result).toMatchObject({ ok: true, text: expected, count });
  });

  it("replaces with groups where a lookbehind needs the text before the match", () => {
    expect(replaceAll("$5 and 5", String.raw`(?<=\$)(\d)`, "$1.00", REGEX)).toMatchObject({ text: "$5.00 and 5" });
  });
});

describe("replaceOne", () => {
  it.each([
    // text, term, at, result, end (offset after the replacement)
    ["a x a x a", "a", 4, "a x b x a", 5],
    ["a x a x a", "a", 0, "b x a x a", 1],
    ["a x a x a", "a", 9, "b x a x a", 1],
    ["a x a", "a", 3, "a x b", 5],
  ] as const)("%j at %i", (text, term, at, expected, end) => {
    expect(replaceOne(text, term, "b", PLAIN_FIND, at)).toEqual({ ok: true, text: expected, count: 1, end });
  });

  it("expands the groups of the match it replaces", () => {
    expect(replaceOne("k=1 k=2", String.raw`k=(\d)`, "$1=k", REGEX, 4)).toMatchObject({ text: "k=1 2=k" });
  });

  it("changes nothing without a match", () => {
    expect(replaceOne("abc", "z", "y", PLAIN_FIND, 0)).toEqual({ ok: false, reason: "no match" });
  });
});

describe("expandReplacement", () => {
  const match = /(a)(b)?(?<n>c)/.exec("zabcz")!;
  it.each([
    ["$1-$2-$3", "a-b-c"],
    ["$<n>", "c"],
    ["$<missing>", "$<missing>"],
    ["$&", "abc"],
    ["$$1", "$1"],
    ["$0", "$0"],
    ["$4", "$4"],
    ["$12", "a2"],
    ["$01", "a"],
  ])("%j gives %j", (template, expected) => {
    expect(expandReplacement(template, match)).toBe(expected);
  });
});

it.each([
  [[0, 5, 9], 6, 2],
  [[0, 5, 9], 5, 1],
  [[0, 5, 9], 10, 0],
  [[], 3, -1],
])("indexAtOrAfter(%j, %i) is %i", (offsets, at, expected) => {
  expect(indexAtOrAfter(offsets, at)).toBe(expected);
});
