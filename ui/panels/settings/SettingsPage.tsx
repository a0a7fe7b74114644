import { useEffect, useState } from "react";
import { Keyboard, Monitor, PanelsTopLeft, Type, type LucideIcon } from "lucide-react";
import { appInfo } from "../../platform/backend";
import type { UserSettings } from "../../preferences/userSettings";
import type { SettingsActions } from "./settingsActions";
import { AppearanceSection } from "./AppearanceSection";
import { EditorSection } from "./EditorSection";
import type { SpellChecking } from "../../editor/hooks/useSpellChecking";
import { KeybindingsSection } from "./KeybindingsSection";
import { FALLBACK_VERSION, VERSION_FAILED } from "./messages";

type SectionId = "editor" | "appearance" | "keybindings";

const SECTIONS: { id: SectionId; label: string; icon: LucideIcon }[] = [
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

/** The Settings tab. Every control applies at once; nothing here outlives the tab being shown. */
export function SettingsPage({ settings, actions, spelling, remoteImagesAfterRestart = false }: SettingsPageProps) {
  const [section, setSection] = useState<SectionId>("editor");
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
          {section === "editor" && <EditorSection settings={settings} actions={actions} spelling={spelling} />}
          {section === "appearance" && <AppearanceSection settings={settings} actions={actions} remoteImagesAfterRestart={remoteImagesAfterRestart} />}
          {section === "keybindings" && <KeybindingsSection keybindings={settings.keybindings} actions={actions} />}
        </div>
      </div>
    </div>
  );
}
