// The overlays drawn over the window while open: the command palette, the
// shortcut help and, outside zen mode, the find bar.

import type { CommandId } from "../commands/registry";
import FindBar from "../editor/views/FindBar";
import CommandPalette from "../panels/palette/CommandPalette";
import ShortcutHelp from "../panels/help/ShortcutHelp";
import type { Overlays } from "../window/useOverlays";
import type { AppActions } from "./useCommands";
import type { EditorFind } from "./useEditorFind";

export interface WindowOverlaysProps {
  overlays: Overlays;
  find: EditorFind;
  zenMode: boolean;
  actions: AppActions;
  run: (command: CommandId) => void;
}

export default function WindowOverlays({ overlays, find, zenMode, actions, run }: WindowOverlaysProps) {
  return (
    <>
      <CommandPalette isOpen={overlays.paletteOpen} onClose={actions.closePalette} onRun={run} />
      <ShortcutHelp isOpen={overlays.helpOpen} onClose={actions.closeHelp} />
      {!zenMode && (
        <FindBar
          isVisible={find.isSearchVisible}
          searchTerm={find.searchTerm}
          onSearchTermChange={find.setSearchTerm}
          matchCount={find.searchMatches.length}
          onNext={find.findNext}
          onPrev={find.findPrev}
          onClose={actions.closeFind}
          options={find.options}
          onOptionsChange={find.setOptions}
          error={find.findError}
          replaceVisible={find.isReplaceVisible}
          replacement={find.replacement}
          onReplacementChange={find.setReplacement}
          onReplace={find.replaceCurrent}
          onReplaceAll={find.replaceAll}
          replacedCount={find.replacedCount}
        />
      )}
    </>
  );
}
