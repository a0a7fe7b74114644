import { Zap } from "lucide-react";
import type { UserSettings } from "../../preferences/userSettings";
import type { SettingsActions } from "./settingsActions";
import { SettingsGroup, SettingsRow } from "./SettingsGroup";
import { Switch } from "./Switch";
import { ThemePicker } from "./ThemePicker";

interface AppearanceSectionProps {
  settings: Pick<UserSettings, "theme" | "tocVisible" | "statusBarVisible" | "previewVisible" | "showWelcomeOnStartup" | "loadRemoteImages">;
  actions: Pick<SettingsActions, "setTheme" | "toggleToc" | "toggleStatusBar" | "togglePreview" | "toggleShowWelcome" | "toggleRemoteImages">;
  /** Remote pictures were turned on again but stay refused until the next start. */
  remoteImagesAfterRestart?: boolean;
}

/** Under "Load Remote Images" once they were turned off and on again in one run. */
export const REMOTE_IMAGES_AFTER_RESTART = "Shown after Quillory restarts";

export function AppearanceSection({ settings, actions, remoteImagesAfterRestart = false }: AppearanceSectionProps) {
  const toggles = [
    { label: "Outline", subtitle: "Header Navigation", checked: settings.tocVisible, onChange: actions.toggleToc },
    {
      label: "Status Bar",
      subtitle: "Editor Metadata",
      checked: settings.statusBarVisible,
      onChange: actions.toggleStatusBar,
    },
    { label: "Preview", subtitle: "Live Rendering", checked: settings.previewVisible, onChange: actions.togglePreview },
    {
      label: "Load Remote Images",
      subtitle: remoteImagesAfterRestart ? REMOTE_IMAGES_AFTER_RESTART : "Pictures from the web in the preview",
      checked: settings.loadRemoteImages,
      onChange: actions.toggleRemoteImages,
    },
    {
      label: "Home Screen",
      subtitle: "On startup",
      checked: settings.showWelcomeOnStartup,
      onChange: actions.toggleShowWelcome,
      icon: true,
    },
  ];

  return (
    <>
      <SettingsGroup title="Theme & Environment">
        <SettingsRow title="Visual Theme">
          <ThemePicker themeId={settings.theme} onSelect={actions.setTheme} />
        </SettingsRow>
      </SettingsGroup>

      <section className="mb-8">
        <h3 className="mb-3 text-xs font-semibold tracking-wider uppercase opacity-60">Interface Toggles</h3>
        <div className="grid grid-cols-2 gap-3">
          {toggles.map((t) => (
            <div
              key={t.label}
              className="flex items-center justify-between rounded-xl border border-border bg-black/20 px-4 py-3"
            >
              <div>
                <div className="flex items-center gap-1.5 text-sm font-medium">
                  {t.icon && <Zap size={14} className="text-accent" />}
                  {t.label}
                </div>
                <div className="text-xs opacity-60">{t.subtitle}</div>
              </div>
              <Switch label={t.label} checked={t.checked} onChange={t.onChange} />
            </div>
          ))}
        </div>
      </section>
    </>
  );
}
