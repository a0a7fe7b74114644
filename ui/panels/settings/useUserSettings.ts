// The user's preferences for the whole run, held by the root component.
//
// Start: the record begins as local storage left it; the settings file is
// then read and overrides it. Running: every change reaches local storage at
// once and the settings file one second after the last change. Nothing is
// written to the file until its own contents have been read, so a slow load
// can never be overwritten by the defaults.

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { settingsFile } from "../../platform/backend";
import { STORAGE_KEYS, type StateWriter, type StoredPreferences } from "../../documents/persistence";
import { DEFAULT_KEYBINDINGS } from "../../preferences/keybindings";
import { applyTheme, themeById } from "../../styles/themes";
import { applySettingsFile, parseSettingsFile, serializeSettings, type UserSettings } from "../../preferences/userSettings";
import type { SettingsActions } from "./settingsActions";
import { LOAD_FAILED, PARSE_FAILED, SAVE_FAILED, VALUE_IGNORED } from "./messages";

export const SETTINGS_SAVE_DELAY_MS = 1000;

/** Preferences mirrored in local storage on every change (see the exceptions below). */
const MIRRORED_KEYS = [
  "fontSize",
  "previewVisible",
  "tocVisible",
  "statusBarVisible",
  "autoSaveEnabled",
  "autoSaveInterval",
  "showWelcomeOnStartup",
  "loadRemoteImages",
  "continueLists",
  "wrapLongLines",
  "syntaxHighlighting",
  "spellCheck",
  "spellingLanguages",
  "keybindings",
  "tocWidth",
  "editorWidthPct",
  "recentFiles",
] as const satisfies readonly (keyof StoredPreferences)[];

function storedText(value: unknown): string {
  return typeof value === "string" ? value : JSON.stringify(value);
}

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
    settings: { ...initial, zenMode: false },
    loaded: false,
    dirty: false,
  }));
  const settingsRef = useRef(state.settings);
  useEffect(() => {
    settingsRef.current = state.settings;
  }, [state.settings]);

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
      settingsFile.save(text).catch((error: unknown) =>
        console.error(SAVE_FAILED, error),
      );
    }, SETTINGS_SAVE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [state]);

  const theme = state.settings.theme;
  useEffect(() => {
    applyTheme(themeById(theme));
    writer.write(STORAGE_KEYS.theme, theme);
  }, [theme, writer]);

  const mirrored = useRef(new Map<string, string>());
  useEffect(() => {
    for (const key of MIRRORED_KEYS) {
      const text = storedText(state.settings[key]);
      const previous = mirrored.current.get(key);
      if (previous === text) continue;
      if (key === "recentFiles" && previous !== undefined && state.settings.recentFiles.length === 0) {
        // A cleared list is forgotten rather than stored empty.
        writer.remove(STORAGE_KEYS.recentFiles);
        mirrored.current.set(key, text);
      } else if (writer.write(STORAGE_KEYS[key], text)) {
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

  const actions = useMemo<SettingsActions>(() => {
    const toggle = (key: "tocVisible" | "previewVisible" | "statusBarVisible" | "autoSaveEnabled" | "showWelcomeOnStartup" | "loadRemoteImages") =>
      () => setSetting(key, (on) => !on);
    return {
      setTheme: (id) => setSetting("theme", id),
      setFontSize: (px) => setSetting("fontSize", px),
      toggleToc: toggle("tocVisible"),
      togglePreview: toggle("previewVisible"),
      toggleStatusBar: toggle("statusBarVisible"),
      toggleAutoSave: toggle("autoSaveEnabled"),
      setAutoSaveInterval: (seconds) => setSetting("autoSaveInterval", seconds),
      toggleShowWelcome: toggle("showWelcomeOnStartup"),
      toggleRemoteImages: toggle("loadRemoteImages"),
      toggleEditorOption: (option) => setSetting(option, (on) => !on),
      setSpellingLanguages: (tags) => setSetting("spellingLanguages", [...tags]),
      // Local storage learns the line-number choice only from this switch;
      // otherwise the settings file alone carries it.
      toggleLineNumbers: () => {
        const on = !settingsRef.current.showLineNumbers;
        writer.write(STORAGE_KEYS.showLineNumbers, String(on));
        setSetting("showLineNumbers", on);
      },
      setKeyBinding: (actionId, binding) => setSetting("keybindings", (all) => ({ ...all, [actionId]: binding })),
      resetKeyBindings: () => setSetting("keybindings", { ...DEFAULT_KEYBINDINGS }),
    };
  }, [setSetting, writer]);

  return { settings: state.settings, loaded: state.loaded, setSetting, actions };
}
