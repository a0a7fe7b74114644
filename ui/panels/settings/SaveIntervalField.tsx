import { useEffect, useState } from "react";

interface SaveIntervalFieldProps {
  label: string;
  interval: number;
  min: number;
  max: number;
  onChange: (seconds: number) => void;
}

/**
 * Keeps its own text while typing; the value is taken only on blur, from the
 * leading digits ("7s" gives 7, "2.5" gives 2). Anything below `min` puts
 * the current interval back; anything above `max` is taken as `max`.
 */
export function SaveIntervalField({ label, interval, min, max, onChange }: SaveIntervalFieldProps) {
  const [text, setText] = useState(String(interval));

  useEffect(() => {
    setText(String(interval));
  }, [interval]);

  const commit = () => {
    const seconds = Math.min(Number.parseInt(text, 10), max);
    if (seconds >= min) {
      setText(String(seconds));
      onChange(seconds);
    } else {
      setText(String(interval));
    }
  };

  return (
    <label className="flex items-center gap-2 text-sm">
      <input
        type="number"
        min={min}
        max={max}
        value={text}
        aria-label={label}
        onChange={(e) => setText(e.target.value)}
        onBlur={commit}
        className="w-20 rounded-md border border-border bg-primary px-2 py-1 text-right focus:outline-2 focus:outline-accent"
      />
      <span className="opacity-60">seconds</span>
    </label>
  );
}
