import { useEffect, useState } from "react";

/**
 * Keeps its own text while typing; the value is taken only on blur, from the
 * leading digits ("7s" gives 7, "2.5" gives 2). Anything below 1 puts the
 * current interval back.
 */
export function SaveIntervalField({ interval, onChange }: { interval: number; onChange: (seconds: number) => void }) {
  const [text, setText] = useState(String(interval));

  useEffect(() => {
    setText(String(interval));
  }, [interval]);

  const commit = () => {
    const seconds = Number.parseInt(text, 10);
    if (seconds >= 1) {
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
        min={1}
        value={text}
        aria-label="Save Interval"
        onChange={(e) => setText(e.target.value)}
        onBlur={commit}
        className="w-20 rounded-md border border-border bg-primary px-2 py-1 text-right focus:outline-2 focus:outline-accent"
      />
      <span className="opacity-60">seconds</span>
    </label>
  );
}
