import { useMemo, useState } from "react";

/** Open state of the application's overlays: command palette, shortcut help, update dialog. */
export function useOverlays() {
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [helpOpen, setHelpOpen] = useState(false);
  const [updateDialogOpen, setUpdateDialogOpen] = useState(false);
  const actions = useMemo(
    () => ({
      openPalette: () => setPaletteOpen(true),
      closePalette: () => setPaletteOpen(false),
      openHelp: () => setHelpOpen(true),
      closeHelp: () => setHelpOpen(false),
      openUpdateDialog: () => setUpdateDialogOpen(true),
      closeUpdateDialog: () => setUpdateDialogOpen(false),
    }),
    [],
  );
  return { paletteOpen, helpOpen, updateDialogOpen, ...actions };
}

export type Overlays = ReturnType<typeof useOverlays>;
