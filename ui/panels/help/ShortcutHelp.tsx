import { Command, Option, X } from "lucide-react";
import { HELP_SECTIONS } from "./shortcutList";

export interface ShortcutHelpProps {
  isOpen: boolean;
  onClose: () => void;
}

/** One key cap: ⌘ and ⌥ as their icons, ⇧ as a small glyph, anything else as text. */
export function KeyCap({ keyName }: { keyName: string }) {
  let face;
  if (keyName === "⌘") face = <Command size={12} aria-label="⌘" />;
  else if (keyName === "⌥") face = <Option size={12} aria-label="⌥" />;
  else if (keyName === "⇧") face = <span className="text-[10px]">⇧</span>;
  else face = keyName;
  return (
    <kbd className="inline-flex h-6 min-w-6 items-center justify-center rounded border border-border bg-secondary px-1.5 font-mono text-xs text-text-primary shadow-sm">
      {face}
    </kbd>
  );
}

/** The modal list of the main keyboard shortcuts. Escape is handled by the application's dispatcher. */
export default function ShortcutHelp({ isOpen, onClose }: ShortcutHelpProps) {
  if (!isOpen) return null;
  return (
    <div
      data-testid="help-backdrop"
      className="fixed inset-0 z-[60] flex items-center justify-center bg-black/40 backdrop-blur-sm"
      onClick={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="shortcut-help-title"
        className="flex max-h-[80vh] w-full max-w-2xl flex-col rounded-xl border border-border bg-primary text-text-primary shadow-2xl"
      >
        <header className="flex items-center justify-between border-b border-border px-6 py-4">
          <h2 id="shortcut-help-title" className="text-lg font-semibold">
            Keyboard Shortcuts
          </h2>
          <button
            type="button"
            aria-label="Close"
            onClick={onClose}
            className="rounded p-1 text-text-muted hover:bg-secondary hover:text-text-primary"
          >
            <X size={18} />
          </button>
        </header>
        <div className="grid min-h-0 flex-1 gap-6 overflow-y-auto px-6 py-4 md:grid-cols-2">
          {HELP_SECTIONS.map((section) => (
            <section key={section.title}>
              <h3 className="mb-2 text-xs font-semibold tracking-wider text-accent uppercase">{section.title}</h3>
              <ul className="flex flex-col gap-2">
                {section.shortcuts.map((shortcut) => (
                  <li key={shortcut.description} className="flex items-center justify-between gap-4 text-sm">
                    <span className="text-text-muted">{shortcut.description}</span>
                    <span className="flex gap-1">
                      {shortcut.keys.map((key) => (
                        <KeyCap key={key} keyName={key} />
                      ))}
                    </span>
                  </li>
                ))}
              </ul>
            </section>
          ))}
        </div>
        <footer className="flex flex-wrap items-center gap-1 border-t border-border px-6 py-3 text-xs text-text-muted">
          Note: On Windows/Linux, replace <KeyCap keyName="⌘" /> with <KeyCap keyName="Ctrl" /> and{" "}
          <KeyCap keyName="⌥" /> with <KeyCap keyName="Alt" />.
        </footer>
      </div>
    </div>
  );
}
