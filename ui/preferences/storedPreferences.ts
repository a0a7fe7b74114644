// The preferences in the webview's local storage: each under the key the
// settings table gives it, as the string its kind makes of it. Reading is
// synchronous, so the first screen already has the last preferences.

import {
  PREFERENCE_STORAGE_KEYS,
  STORED_SETTINGS_KEYS,
  settingDefinition,
  type SettingKey,
  type StoredPreferences,
  type StoredSettingKey,
  type UserSettings,
} from "./userSettings";

type Reader = Pick<Storage, "getItem">;

function readPreference<K extends StoredSettingKey>(storage: Reader, key: K): UserSettings[K] {
  const { kind, default: fallback } = settingDefinition(key);
  return kind.fromStorage(storage.getItem(PREFERENCE_STORAGE_KEYS[key]), fallback);
}

/** Every stored preference; a missing or unreadable key gives the default. */
export function readStoredPreferences(storage: Reader): StoredPreferences {
  const preferences: Partial<Record<StoredSettingKey, unknown>> = {};
  for (const key of STORED_SETTINGS_KEYS) preferences[key] = readPreference(storage, key);
  return preferences as StoredPreferences;
}

/** The string local storage holds for `value`. */
export function storedText<K extends SettingKey>(key: K, value: UserSettings[K]): string {
  return settingDefinition(key).kind.toStorage(value);
}
