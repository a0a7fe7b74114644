interface SwitchProps {
  checked: boolean;
  onChange: () => void;
  label: string;
}

/** A pill-shaped on/off track; the glow is a fixed red whatever the theme. */
export function Switch({ checked, onChange, label }: SwitchProps) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={checked}
      aria-label={label}
      onClick={onChange}
      className={`relative inline-flex h-5 w-9 shrink-0 items-center rounded-full transition-colors focus-visible:outline-2 focus-visible:outline-accent ${
        checked ? "bg-accent shadow-[0_0_10px_rgba(255,107,107,0.4)]" : "bg-zinc-700"
      }`}
    >
      <span
        className={`inline-block size-4 rounded-full bg-white shadow transition-transform ${
          checked ? "translate-x-[18px]" : "translate-x-0.5"
        }`}
      />
    </button>
  );
}
