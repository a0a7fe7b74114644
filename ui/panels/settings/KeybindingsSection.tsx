import { useRef } from "react";
import { RotateCcw } from "lucide-react";
import { commandById } from "../../commands/registry";
import { actionLabel, type KeyBindingMap } from "../../preferences/keybindings";
import type { SettingsActions } from "./settingsActions";
import { formatBinding } from "./formatBinding";
import { RECORDING_HINT, useBindingRecorder } from "./useBindingRecorder";

interface KeybindingsSectionProps {
  title: string;
  keybindings: KeyBindingMap;
  actions: Pick<SettingsActions, "setKeyBinding" | "resetKeyBindings">;
}

/** The command's description; a stored id this version does not know stands for itself. */
function describe(actionId: string): string {
  return commandById(actionId)?.description ?? actionId;
}

export function KeybindingsSection({ title, keybindings, actions }: KeybindingsSectionProps) {
  const { recordingId, toggleRecording } = useBindingRecorder(actions.setKeyBinding);
  const buttons = useRef(new Map<string, HTMLButtonElement>());

  const onClick = (actionId: string) => {
    toggleRecording(actionId);
    buttons.current.get(actionId)?.focus();
  };

  return (
    <section>
      <div className="mb-3 flex items-center justify-between">
        <h3 className="text-xs font-semibold tracking-wider uppercase opacity-60">{title}</h3>
        <button
          type="button"
          onClick={actions.resetKeyBindings}
          className="flex items-center gap-1.5 rounded-md px-2 py-1 text-xs hover:bg-accent/10 hover:text-accent"
        >
          <RotateCcw size={12} />
          Reset to default
        </button>
      </div>
      <div className="rounded-xl [&>*+*]:border-t [&>*+*]:border-border border border-border bg-secondary/40">
        {Object.entries(keybindings).map(([actionId, binding]) => {
          const recording = recordingId === actionId;
          return (
            <div key={actionId} className="flex items-center justify-between gap-6 px-5 py-3">
              <div>
                <div className="text-sm font-medium">{actionLabel(actionId)}</div>
                <div className="mt-0.5 text-xs opacity-60">{describe(actionId)}</div>
              </div>
              <button
                type="button"
                data-action={actionId}
                title={RECORDING_HINT}
                ref={(el) => {
                  if (el) buttons.current.set(actionId, el);
                  else buttons.current.delete(actionId);
                }}
                onClick={() => onClick(actionId)}
                className={`min-w-32 rounded-md border px-3 py-1.5 font-mono text-xs ${
                  recording
                    ? "animate-pulse border-accent bg-accent/20 text-accent shadow-[0_0_12px_rgba(255,107,107,0.3)]"
                    : `border-border bg-primary hover:border-accent/50${binding === null ? " opacity-60" : ""}`
                }`}
              >
                {recording ? "Press keys..." : formatBinding(binding)}
              </button>
            </div>
          );
        })}
      </div>
    </section>
  );
}
