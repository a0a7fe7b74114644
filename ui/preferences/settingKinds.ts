// The kinds of value a preference can hold, and for each how it is read from
// the settings file, laid over the value already held, and kept in local
// storage as a string. A value of the wrong shape is never taken; a number
// outside its kind's range is brought to the nearest end of it, so a
// hand-edited file or an old storage cannot push the layout off screen.

import { isStoredBinding, mergeKeyBindings, migrateToggleToc, type KeyBindingMap } from "./keybindings";

export interface SettingKind<T> {
  /**
   * The value a settings-file entry stands for, or undefined when it has
   * the wrong shape. Parts left out of a value that is otherwise taken are
   * told to `reject`, named within the value.
   */
  fromFile(value: unknown, reject: (part: string, value: unknown) => void): T | undefined;
  /** The file's value laid over the one held; without it the file's value replaces it. */
  overlay?(held: T, fromFile: T): T;
  /** The value a stored string stands for; null is a missing key. */
  fromStorage(raw: string | null, fallback: T): T;
  toStorage(value: T): string;
}

/** A number kind and the range its values are kept in. */
export interface NumberKind extends SettingKind<number> {
  min: number;
  max: number;
  /** The steps a control moves in, where the value has them. */
  step?: number;
}

export function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function parseJson(raw: string | null): unknown {
  if (raw === null) return undefined;
  try {
    return JSON.parse(raw);
  } catch {
    return undefined;
  }
}

/** Stored as "true" or "false"; any other stored text is false. */
export const flag: SettingKind<boolean> = {
  fromFile: (v) => (typeof v === "boolean" ? v : undefined),
  fromStorage: (raw, fallback) => (raw === null ? fallback : raw === "true"),
  toStorage: String,
};

/** Stored as it is. */
export const text: SettingKind<string> = {
  fromFile: (v) => (typeof v === "string" ? v : undefined),
  fromStorage: (raw, fallback) => raw ?? fallback,
  toStorage: (v) => v,
};

/** Whole numbers; a fraction is dropped, and stored text counts by its leading digits ("12px" is 12). */
export function integer(range: { min: number; max: number; step?: number }): NumberKind {
  return {
    ...range,
    fromFile: (v) =>
      typeof v === "number" && Number.isFinite(v) ? clamp(Math.trunc(v), range.min, range.max) : undefined,
    fromStorage: (raw, fallback) => {
      const value = raw === null ? NaN : Number.parseInt(raw, 10);
      return Number.isNaN(value) ? fallback : clamp(value, range.min, range.max);
    },
    toStorage: String,
  };
}

export function decimal(range: { min: number; max: number }): NumberKind {
  return {
    ...range,
    fromFile: (v) => (typeof v === "number" && Number.isFinite(v) ? clamp(v, range.min, range.max) : undefined),
    fromStorage: (raw, fallback) => {
      const value = raw === null ? NaN : Number.parseFloat(raw);
      return Number.isFinite(value) ? clamp(value, range.min, range.max) : fallback;
    },
    toStorage: String,
  };
}

/**
 * A list of strings, stored as JSON. The file's list is taken whole or not
 * at all; from storage the strings are kept and anything else in the list
 * left out.
 */
export const textList: SettingKind<string[]> = {
  fromFile: (v) => (Array.isArray(v) && v.every((item) => typeof item === "string") ? v : undefined),
  fromStorage: (raw, fallback) => {
    const value = parseJson(raw);
    return Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : [...fallback];
  },
  toStorage: (v) => JSON.stringify(v),
};

/**
 * The key bindings, stored as a JSON object. Stored chords are migrated and
 * merged over the bindings held, so a command new in this version gets its
 * default and an id this version does not know is kept.
 */
export const keyBindings: SettingKind<KeyBindingMap> = {
  fromFile: (v, reject) => {
    if (!isPlainObject(v)) return undefined;
    const stored = migrateToggleToc(v);
    for (const [id, entry] of Object.entries(stored)) {
      if (!isStoredBinding(entry)) reject(id, entry);
    }
    return mergeKeyBindings({}, stored);
  },
  overlay: (held, fromFile) => mergeKeyBindings(held, fromFile),
  fromStorage: (raw, fallback) => {
    const value = parseJson(raw);
    return mergeKeyBindings(fallback, isPlainObject(value) ? migrateToggleToc(value) : {});
  },
  toStorage: (v) => JSON.stringify(v),
};
