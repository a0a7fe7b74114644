import { FONT_SIZE_MAX, FONT_SIZE_MIN, FONT_SIZE_STEP, type EditorOption, type UserSettings } from "../../preferences/userSettings";
import type { SettingsActions } from "./settingsActions";
import { SaveIntervalField } from "./SaveIntervalField";
import { SettingsGroup, SettingsRow } from "./SettingsGroup";
import { Switch } from "./Switch";
import { SpellingLanguages } from "./SpellingLanguages";
import type { SpellChecking } from "../../window/useSpellChecking";

interface EditorSectionProps {
  settings: Pick<UserSettings, "fontSize" | "showLineNumbers" | "autoSaveEnabled" | "autoSaveInterval" | EditorOption>;
  actions: Pick<
    SettingsActions,
    "setFontSize" | "toggleLineNumbers" | "toggleAutoSave" | "setAutoSaveInterval" | "toggleEditorOption" | "setSpellingLanguages"
  >;
  spelling: SpellChecking;
}

const EDITOR_OPTIONS: { option: EditorOption; title: string; subtitle: string }[] = [
  { option: "continueLists", title: "Continue Lists", subtitle: "Enter starts the next list item; Tab and Shift+Tab indent it" },
  { option: "wrapLongLines", title: "Wrap Long Lines", subtitle: "Wrap lines at the editor's edge instead of scrolling sideways" },
  { option: "syntaxHighlighting", title: "Syntax Highlighting", subtitle: "Colour headings, emphasis, code, links and other Markdown" },
  { option: "spellCheck", title: "Spell Check", subtitle: "Underline misspelled words; code, addresses and math are skipped" },
];

export function EditorSection({ settings, actions, spelling }: EditorSectionProps) {
  return (
    <>
      <SettingsGroup title="Editor Settings">
        <div className="px-5 py-4">
          <div className="mb-3 flex items-center justify-between">
            <span className="text-sm font-medium">Font Size</span>
            <span className="rounded-md bg-accent/15 px-2 py-0.5 font-mono text-xs text-accent">
              {settings.fontSize}px
            </span>
          </div>
          <input
            type="range"
            aria-label="Font Size"
            min={FONT_SIZE_MIN}
            max={FONT_SIZE_MAX}
            step={FONT_SIZE_STEP}
            value={settings.fontSize}
            onChange={(e) => actions.setFontSize(Number.parseInt(e.target.value, 10))}
            className="w-full accent-accent"
          />
        </div>
        <SettingsRow title="Line Numbers" subtitle="Show numbers in the gutter">
          <Switch label="Line Numbers" checked={settings.showLineNumbers} onChange={actions.toggleLineNumbers} />
        </SettingsRow>
        {EDITOR_OPTIONS.map(({ option, title, subtitle }) => (
          <SettingsRow key={option} title={title} subtitle={subtitle}>
            <Switch label={title} checked={settings[option]} onChange={() => actions.toggleEditorOption(option)} />
          </SettingsRow>
        ))}
        {settings.spellCheck && <SpellingLanguages spelling={spelling} onChange={actions.setSpellingLanguages} />}
      </SettingsGroup>

      <SettingsGroup title="Persistence">
        <SettingsRow title="Auto-save behavior" subtitle="Automatically save changes to open files">
          <Switch label="Auto-save behavior" checked={settings.autoSaveEnabled} onChange={actions.toggleAutoSave} />
        </SettingsRow>
        {settings.autoSaveEnabled && (
          <SettingsRow title="Save Interval">
            <SaveIntervalField interval={settings.autoSaveInterval} onChange={actions.setAutoSaveInterval} />
          </SettingsRow>
        )}
      </SettingsGroup>
    </>
  );
}
