import { useEffect, useState } from "react";
import { Keyboard, Monitor, PanelsTopLeft, Type, type LucideIcon } from "lucide-react";
import { appInfo } from "../../platform/backend";
import type { SettingsSectionId, UserSettings } from "../../preferences/userSettings";
import type { SettingsActions } from "./settingsActions";
import type { SpellChecking } from "../../window/useSpellChecking";
import { SettingsSection } from "./SettingsSection";
import { FALLBACK_VERSION, VERSION_FAILED } from "./messages";

const SECTIONS: { id: SettingsSectionId; label: string; icon: LucideIcon }[] = [
  { id: "editor", label: "Editor & Auto-save", icon: Type },
  { id: "appearance", label: "Layout & Appearance", icon: PanelsTopLeft },
  { id: "keybindings", label: "Keybindings", icon: Keyboard },
];

function useAppVersion(): string {
  const [version, setVersion] = useState("...");
  useEffect(() => {
    let live = true;
    appInfo.version().then(
      (v) => live && setVersion(v),
      (error: unknown) => {
        console.error(VERSION_FAILED, error);
        if (live) setVersion(FALLBACK_VERSION);
      },
    );
    return () => {
      live = false;
    };
  }, []);
  return version;
}

export interface SettingsPageProps {
  settings: UserSettings;
  actions: SettingsActions;
  /** The installed dictionaries and the languages in use. */
  spelling: SpellChecking;
  /** Remote pictures were turned on again but stay refused until the next start. */
  remoteImagesAfterRestart?: boolean;
}

/** Under "Load Remote Images" once they were turned off and on again in one run. */
export const REMOTE_IMAGES_AFTER_RESTART = "Shown after Quillory restarts";

/** The Settings tab. Every control applies at once; nothing here outlives the tab being shown. */
export function SettingsPage({ settings, actions, spelling, remoteImagesAfterRestart = false }: SettingsPageProps) {
  const [section, setSection] = useState<SettingsSectionId>("editor");
  const version = useAppVersion();

  return (
    <div className="flex h-full min-h-0 bg-primary">
      <nav className="flex w-64 shrink-0 flex-col border-r border-border bg-secondary/30 p-4">
        <h2 className="mb-6 flex items-center gap-2 px-2 text-sm font-semibold">
          <Monitor size={16} className="text-accent" />
          Configuration
        </h2>
        <div className="flex flex-col gap-1">
          {SECTIONS.map(({ id, label, icon: Icon }) => (
            <button
              key={id}
              type="button"
              aria-current={section === id ? "page" : undefined}
              onClick={() => setSection(id)}
              className={`flex items-center gap-2.5 rounded-lg px-3 py-2 text-left text-sm transition-colors ${
                section === id ? "bg-accent/15 text-accent" : "hover:bg-accent/10"
              }`}
            >
              <Icon size={16} />
              {label}
            </button>
          ))}
        </div>
        <div className="mt-auto flex items-center gap-2 px-2 text-xs opacity-60">
          <span data-testid="settings-version">Version {version}</span>
          <span className="size-1.5 rounded-full bg-emerald-500" />
        </div>
      </nav>
      <div className="min-w-0 flex-1 overflow-y-auto">
        <div className="mx-auto max-w-3xl px-8 py-10">
          <SettingsSection
            section={section}
            settings={settings}
            actions={actions}
            spelling={spelling}
            notes={remoteImagesAfterRestart ? { loadRemoteImages: REMOTE_IMAGES_AFTER_RESTART } : {}}
          />
        </div>
      </div>
    </div>
  );
}
