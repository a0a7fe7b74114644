// The user's preferences for the whole run, held by the root component.
//
// Start: the record begins as local storage left it; the settings file is
// then read and overrides it. Running: every change reaches local storage at
// once and the settings file one second after the last change. Nothing is
// written to the file until its own contents have been read, so a slow load
// can never be overwritten by the defaults.

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { settingsFile } from "../../platform/backend";
import type { StateWriter } from "../../documents/persistence";
import { DEFAULT_KEYBINDINGS } from "../../preferences/keybindings";
import { applyTheme, themeById } from "../../styles/themes";
import {
  DEFAULT_USER_SETTINGS,
  PREFERENCE_STORAGE_KEYS,
  STORED_SETTINGS_KEYS,
  settingDefinition,
  type SettingKey,
  type StoredPreferences,
  type StoredSettingKey,
  type UserSettings,
} from "../../preferences/userSettings";
import { applySettingsFile, parseSettingsFile, serializeSettings } from "../../preferences/settingsFile";
import { storedText } from "../../preferences/storedPreferences";
import type { SettingsActions } from "./settingsActions";
import { LOAD_FAILED, PARSE_FAILED, SAVE_FAILED, VALUE_IGNORED } from "./messages";

export const SETTINGS_SAVE_DELAY_MS = 1000;

const storedOnlyFromPage = (key: SettingKey): key is StoredSettingKey => settingDefinition(key).stored?.when === "page";

/** Preferences stored on every change; the others only from their control on the page. */
const MIRRORED_KEYS = STORED_SETTINGS_KEYS.filter((key) => !storedOnlyFromPage(key));

type Updater<T> = T | ((previous: T) => T);

export type SetSetting = <K extends keyof UserSettings>(key: K, value: Updater<UserSettings[K]>) => void;

interface State {
  settings: UserSettings;
  /** The settings file has been read (or failed to be). */
  loaded: boolean;
  /** The record differs from what the settings file last held. */
  dirty: boolean;
}

export interface UserSettingsHandle {
  settings: UserSettings;
  loaded: boolean;
  setSetting: SetSetting;
  /** The operations of the settings page. */
  actions: SettingsActions;
}

export function useUserSettings(initial: StoredPreferences, writer: StateWriter): UserSettingsHandle {
  const [state, setState] = useState<State>(() => ({
    settings: { ...DEFAULT_USER_SETTINGS, ...initial },
    loaded: false,
    dirty: false,
  }));

  useEffect(() => {
    let live = true;
    const settle = (values: Partial<UserSettings> = {}) => {
      if (!live) return;
      setState((s) => {
        const { settings, changed } = applySettingsFile(s.settings, values);
        return { settings, loaded: true, dirty: s.dirty || changed };
      });
    };
    settingsFile.load().then(
      (text) => {
        const parsed = parseSettingsFile(text);
        if (!parsed.ok) {
          console.error(PARSE_FAILED, parsed.reason);
          settle();
          return;
        }
        for (const { key, value } of parsed.rejected) console.warn(VALUE_IGNORED, key, value);
        settle(parsed.values);
      },
      (error: unknown) => {
        console.error(LOAD_FAILED, error);
        settle();
      },
    );
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    if (!state.loaded || !state.dirty) return;
    const text = serializeSettings(state.settings);
    const timer = setTimeout(() => {
      settingsFile.save(text).catch((error: unknown) => console.error(SAVE_FAILED, error));
    }, SETTINGS_SAVE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [state]);

  // Before the mirror below, so the theme is stored once it has been applied.
  const theme = state.settings.theme;
  useEffect(() => {
    applyTheme(themeById(theme));
  }, [theme]);

  const mirrored = useRef(new Map<string, string>());
  useEffect(() => {
    for (const key of MIRRORED_KEYS) {
      const text = storedText(key, state.settings[key]);
      const value: unknown = state.settings[key];
      const previous = mirrored.current.get(key);
      if (previous === text) continue;
      const storageKey = PREFERENCE_STORAGE_KEYS[key];
      const emptied = Array.isArray(value) && value.length === 0 && previous !== undefined;
      if (emptied && settingDefinition(key).stored?.removedWhenEmpty) {
        writer.remove(storageKey);
        mirrored.current.set(key, text);
      } else if (writer.write(storageKey, text)) {
        mirrored.current.set(key, text);
      }
    }
  }, [state.settings, writer]);

  const setSetting = useCallback<SetSetting>((key, value) => {
    setState((s) => {
      const previous = s.settings[key];
      const next = typeof value === "function" ? (value as (p: typeof previous) => typeof previous)(previous) : value;
      if (Object.is(next, previous)) return s;
      return { ...s, settings: { ...s.settings, [key]: next }, dirty: true };
    });
  }, []);

  const actions = useMemo<SettingsActions>(
    () => ({
      change: (key, value) => {
        if (storedOnlyFromPage(key)) writer.write(PREFERENCE_STORAGE_KEYS[key], storedText(key, value));
        setSetting(key, value);
      },
      setKeyBinding: (actionId, binding) => setSetting("keybindings", (all) => ({ ...all, [actionId]: binding })),
      resetKeyBindings: () => setSetting("keybindings", { ...DEFAULT_KEYBINDINGS }),
    }),
    [setSetting, writer],
  );

  return { settings: state.settings, loaded: state.loaded, setSetting, actions };
}
