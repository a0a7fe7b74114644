import { useState } from "react";
import { ChevronDown } from "lucide-react";
import { findTheme, THEMES } from "../../styles/themes";

const collator = new Intl.Collator();
const THEMES_BY_NAME = [...THEMES].sort((a, b) => collator.compare(a.name, b.name));

interface ThemePickerProps {
  /** The list's accessible name. */
  label: string;
  themeId: string;
  onSelect: (id: string) => void;
}

export function ThemePicker({ label, themeId, onSelect }: ThemePickerProps) {
  const [open, setOpen] = useState(false);
  const current = findTheme(themeId);

  return (
    <div className="relative">
      <button
        type="button"
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
        className="flex w-56 items-center justify-between gap-2 rounded-lg border border-border bg-primary px-3 py-2 text-sm hover:border-accent/50"
      >
        <span>{current?.name ?? "Select Theme"}</span>
        <ChevronDown size={16} className={`transition-transform ${open ? "rotate-180" : ""}`} />
      </button>
      {open && (
        <>
          <div data-testid="theme-list-backdrop" className="fixed inset-0 z-10" onClick={() => setOpen(false)} />
          <ul
            role="listbox"
            aria-label={label}
            className="absolute right-0 z-20 mt-2 w-56 overflow-hidden rounded-lg border border-border bg-secondary py-1 shadow-xl"
          >
            {THEMES_BY_NAME.map((theme) => {
              const selected = theme.id === themeId;
              return (
                <li key={theme.id} role="option" aria-selected={selected}>
                  <button
                    type="button"
                    onClick={() => {
                      onSelect(theme.id);
                      setOpen(false);
                    }}
                    className={`flex w-full items-center justify-between px-3 py-2 text-left text-sm hover:bg-accent/10 ${
                      selected ? "text-accent" : ""
                    }`}
                  >
                    {theme.name}
                    {selected && <span className="size-1.5 rounded-full bg-accent" />}
                  </button>
                </li>
              );
            })}
          </ul>
        </>
      )}
    </div>
  );
}
