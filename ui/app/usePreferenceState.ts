// The user's preferences as the root component holds them: the state kept
// in local storage (read before the first screen), the preferences record
// and its settings file, the font size as shown, and what the commands do
// to the layout.

import { useState } from "react";
import { dialog } from "../platform/backend";
import type { ViewSwitch } from "../commands/registry";
import {
  createStateWriter,
  readStoredState,
  TABS_NOT_KEPT_MESSAGE,
  TABS_NOT_KEPT_TITLE,
} from "../documents/persistence";
import { planStartup } from "../documents/startup";
import {
  resizedEditorWidthPct,
  resizedTocWidth,
  shownFontSize,
  zoomedIn,
  zoomedOut,
  zoomReset,
} from "../window/layout";
import { useUserSettings } from "../panels/settings/useUserSettings";

/** Local storage, read synchronously so the first screen already has the last state. */
function readBootState() {
  const stored = readStoredState(localStorage);
  const writer = createStateWriter(localStorage, () => {
    void dialog.message(TABS_NOT_KEPT_MESSAGE, { title: TABS_NOT_KEPT_TITLE, kind: "warning" });
  });
  const plan = planStartup(stored, stored.preferences.showWelcomeOnStartup);
  return { stored, writer, plan };
}

export function usePreferenceState() {
  const [boot] = useState(readBootState);
  const { writer } = boot;
  const { settings, loaded, setSetting, actions: settingsActions } = useUserSettings(boot.stored.preferences, writer);
  const fontSize = shownFontSize(settings.fontSize, settings.zenMode);

  /** What the commands, the resizers and Escape do to the preferences. */
  const actions = {
    toggle: (view: ViewSwitch) => setSetting(view, (on) => !on),
    leaveZenMode: () => setSetting("zenMode", false),
    zoomIn: () => setSetting("fontSize", zoomedIn),
    zoomOut: () => setSetting("fontSize", zoomedOut),
    zoomReset: () => setSetting("fontSize", zoomReset()),
    resizeToc: (delta: number) => setSetting("tocWidth", (width) => resizedTocWidth(width, delta)),
    resizeEditor: (delta: number) => {
      const available = window.innerWidth - (settings.tocVisible ? settings.tocWidth : 0);
      setSetting("editorWidthPct", (pct) => resizedEditorWidthPct(pct, delta, available));
    },
  };

  return { boot, writer, settings, loaded, setSetting, settingsActions, fontSize, actions };
}

export type PreferenceState = ReturnType<typeof usePreferenceState>;
