import type { StoredBinding } from "../../preferences/keybindings";
import type { SettingKey, UserSettings } from "../../preferences/userSettings";

/** What the settings page can change; each applies at once. */
export interface SettingsActions {
  /** A preference as its control on the page sets it. */
  change<K extends SettingKey>(key: K, value: UserSettings[K]): void;
  /** null leaves the command without a key. */
  setKeyBinding: (actionId: string, binding: StoredBinding) => void;
  resetKeyBindings: () => void;
}
