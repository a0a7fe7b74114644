// The settings file's side of the preferences: reading its text over the
// record held (what the file may not be trusted with is left out and told),
// and the text it is written with. Talking to the backend happens elsewhere.

import { SAVED_SETTINGS_KEYS, settingDefinition, type SettingKey, type UserSettings } from "./userSettings";

export interface RejectedValue {
  key: string;
  value: unknown;
}

export type ParsedSettingsFile =
  { ok: true; values: Partial<UserSettings>; rejected: RejectedValue[] } | { ok: false; reason: unknown };

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * The fields the settings file's text sets. The file may be hand-edited or
 * come from another version, so a value of the wrong shape is left out and
 * reported in `rejected` rather than taken, and a number outside its range
 * is brought into it; keys this version does not know are not read (the
 * backend keeps them in the file).
 */
export function parseSettingsFile(text: string): ParsedSettingsFile {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    return { ok: false, reason: error };
  }
  if (!isPlainObject(parsed)) {
    return { ok: false, reason: new TypeError("the settings file does not hold a JSON object") };
  }

  const values: Partial<Record<SettingKey, unknown>> = {};
  const rejected: RejectedValue[] = [];
  for (const key of SAVED_SETTINGS_KEYS) {
    if (!Object.hasOwn(parsed, key)) continue;
    const value = parsed[key];
    const read = settingDefinition(key).kind.fromFile(value, (part, partValue) =>
      rejected.push({ key: `${key}.${part}`, value: partValue }),
    );
    if (read === undefined) rejected.push({ key, value });
    else values[key] = read;
  }
  return { ok: true, values: values as Partial<UserSettings>, rejected };
}

/**
 * The file's value of `key` over the one held, and whether it counts as a
 * change. A value laid over the held one (the key bindings) always counts:
 * the file then receives the complete set.
 */
function applyValue<K extends SettingKey>(held: UserSettings[K], fromFile: UserSettings[K], key: K) {
  const { overlay } = settingDefinition(key).kind;
  if (overlay) return { value: overlay(held, fromFile), changed: true };
  return { value: fromFile, changed: JSON.stringify(fromFile) !== JSON.stringify(held) };
}

/**
 * `current` with the file's fields laid over it. `changed` tells whether
 * the record is to be written back to the file.
 */
export function applySettingsFile(
  current: UserSettings,
  values: Partial<UserSettings>,
): { settings: UserSettings; changed: boolean } {
  const settings: Record<SettingKey, unknown> = { ...current };
  let changed = false;
  for (const key of SAVED_SETTINGS_KEYS) {
    if (!Object.hasOwn(values, key)) continue;
    const applied = applyValue(current[key], values[key] as UserSettings[typeof key], key);
    if (!applied.changed) continue;
    settings[key] = applied.value;
    changed = true;
  }
  return { settings: settings as UserSettings, changed };
}

/** The record as the settings file holds it: two-space indent, keys in table order. */
export function serializeSettings(settings: UserSettings): string {
  const ordered: Record<string, unknown> = {};
  for (const key of SAVED_SETTINGS_KEYS) ordered[key] = settings[key];
  return JSON.stringify(ordered, null, 2);
}
