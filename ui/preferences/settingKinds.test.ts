import { decimal, flag, integer, textList } from "./settingKinds";

describe("reading local storage", () => {
  it.each<[string | null, boolean, boolean]>([
    ["true", false, true],
    ["false", true, false],
    ["TRUE", true, false],
    ["1", true, false],
    ["", true, false],
    [null, true, true],
    [null, false, false],
  ])("flag %j with default %s → %s", (raw, fallback, expected) => {
    expect(flag.fromStorage(raw, fallback)).toBe(expected);
  });

  const whole = integer({ min: -10, max: 100 });
  it.each<[string | null, number]>([
    ["42", 42],
    ["42.9", 42],
    [" 7", 7],
    ["-3", -3],
    ["12px", 12],
    ["abc", 99],
    ["", 99],
    [null, 99],
  ])("integer %j → %s", (raw, expected) => {
    expect(whole.fromStorage(raw, 99)).toBe(expected);
  });

  const share = decimal({ min: 0, max: 100 });
  it.each<[string | null, number]>([
    ["33.3", 33.3],
    ["70", 70],
    ["NaN", 50],
    ["Infinity", 50],
    [null, 50],
  ])("decimal %j → %s", (raw, expected) => {
    expect(share.fromStorage(raw, 50)).toBe(expected);
  });

  it("gives a list of its own for a missing list", () => {
    const fallback: string[] = [];
    const read = textList.fromStorage(null, fallback);
    expect(read).toEqual([]);
    expect(read).not.toBe(fallback);
  });
});
