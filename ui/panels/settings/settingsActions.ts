import type { StoredBinding } from "../../preferences/keybindings";
import type { EditorOption } from "../../preferences/userSettings";

/** What the settings page can change; each applies at once. */
export interface SettingsActions {
  setTheme: (id: string) => void;
  setFontSize: (px: number) => void;
  toggleToc: () => void;
  togglePreview: () => void;
  toggleStatusBar: () => void;
  toggleAutoSave: () => void;
  setAutoSaveInterval: (seconds: number) => void;
  toggleLineNumbers: () => void;
  toggleShowWelcome: () => void;
  toggleRemoteImages: () => void;
  toggleEditorOption: (option: EditorOption) => void;
  /** The dictionaries spell checking uses, by tag. */
  setSpellingLanguages: (tags: readonly string[]) => void;
  /** null leaves the command without a key. */
  setKeyBinding: (actionId: string, binding: StoredBinding) => void;
  resetKeyBindings: () => void;
}
