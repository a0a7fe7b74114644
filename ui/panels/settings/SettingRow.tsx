import { Zap } from "lucide-react";
import type { SpellChecking } from "../../window/useSpellChecking";
import {
  SETTINGS,
  type FlagSetting,
  type PageEntry,
  type SettingOf,
  type UserSettings,
} from "../../preferences/userSettings";
import type { KeyBindingMap } from "../../preferences/keybindings";
import type { SettingsActions } from "./settingsActions";
import { KeybindingsSection } from "./KeybindingsSection";
import { SaveIntervalField } from "./SaveIntervalField";
import { SettingsRow } from "./SettingsGroup";
import { SpellingLanguages } from "./SpellingLanguages";
import { Switch } from "./Switch";
import { ThemePicker } from "./ThemePicker";

export interface SettingRowProps {
  entry: PageEntry;
  settings: UserSettings;
  actions: SettingsActions;
  spelling: SpellChecking;
  /** Texts shown in place of a row's subtitle while they apply. */
  notes: Partial<Record<keyof UserSettings, string>>;
}

// A row's control follows from the kind of its value, which the settings
// table checks; the casts below name that kind for the compiler.

/** One preference's row in a list group: its title, subtitle and control. */
export function SettingRow({ entry, settings, actions, spelling, notes }: SettingRowProps) {
  const { key } = entry;
  const row = { ...entry.row, subtitle: notes[key] ?? entry.row.subtitle };
  switch (row.control) {
    case "switch": {
      const flag = key as FlagSetting;
      return (
        <SettingsRow title={row.label} subtitle={row.subtitle}>
          <Switch label={row.label} checked={settings[flag]} onChange={() => actions.change(flag, !settings[flag])} />
        </SettingsRow>
      );
    }
    case "slider": {
      const number = key as SettingOf<number>;
      const { min, max, step } = SETTINGS[number].kind;
      return (
        <div className="px-5 py-4">
          <div className="mb-3 flex items-center justify-between">
            <span className="text-sm font-medium">{row.label}</span>
            <span className="rounded-md bg-accent/15 px-2 py-0.5 font-mono text-xs text-accent">
              {settings[number]}px
            </span>
          </div>
          <input
            type="range"
            aria-label={row.label}
            min={min}
            max={max}
            step={step}
            value={settings[number]}
            onChange={(e) => actions.change(number, Number.parseInt(e.target.value, 10))}
            className="w-full accent-accent"
          />
        </div>
      );
    }
    case "seconds": {
      const number = key as SettingOf<number>;
      const { min, max } = SETTINGS[number].kind;
      return (
        <SettingsRow title={row.label} subtitle={row.subtitle}>
          <SaveIntervalField
            label={row.label}
            interval={settings[number]}
            min={min}
            max={max}
            onChange={(seconds) => actions.change(number, seconds)}
          />
        </SettingsRow>
      );
    }
    case "theme": {
      const theme = key as SettingOf<string>;
      return (
        <SettingsRow title={row.label} subtitle={row.subtitle}>
          <ThemePicker label={row.label} themeId={settings[theme]} onSelect={(id) => actions.change(theme, id)} />
        </SettingsRow>
      );
    }
    case "languages": {
      const list = key as SettingOf<string[]>;
      return (
        <SpellingLanguages title={row.label} spelling={spelling} onChange={(tags) => actions.change(list, tags)} />
      );
    }
    case "bindings": {
      const bindings = key as SettingOf<KeyBindingMap>;
      return <KeybindingsSection title={row.label} keybindings={settings[bindings]} actions={actions} />;
    }
  }
}

/** A switch as a card of the grid: label, subtitle and the switch. */
export function SwitchCard({ entry, settings, actions, notes }: Omit<SettingRowProps, "spelling">) {
  const flag = entry.key as FlagSetting;
  const { label, marked } = entry.row;
  const subtitle = notes[flag] ?? entry.row.subtitle;
  return (
    <div className="flex items-center justify-between rounded-xl border border-border bg-black/20 px-4 py-3">
      <div>
        <div className="flex items-center gap-1.5 text-sm font-medium">
          {marked && <Zap size={14} className="text-accent" />}
          {label}
        </div>
        <div className="text-xs opacity-60">{subtitle}</div>
      </div>
      <Switch label={label} checked={settings[flag]} onChange={() => actions.change(flag, !settings[flag])} />
    </div>
  );
}
