import { useEffect, useRef } from "react";
import type { KeyboardEvent } from "react";
import { ChevronDown, ChevronUp, Search, X } from "lucide-react";
import { matchCountLabel } from "../model/find";

export interface FindBarProps {
  isVisible: boolean;
  searchTerm: string;
  onSearchTermChange: (term: string) => void;
  matchCount: number;
  onNext: () => void;
  onPrev: () => void;
  onClose: () => void;
}

const SLIDE_IN: Keyframe[] = [
  { transform: "translateY(-100%)", opacity: 0 },
  { transform: "translateY(0)", opacity: 1 },
];

const iconButton = "rounded p-1 text-text-muted hover:bg-primary hover:text-text-primary";

export default function FindBar(props: FindBarProps) {
  if (!props.isVisible) return null;
  return <VisibleFindBar {...props} />;
}

function VisibleFindBar({ searchTerm, onSearchTermChange, matchCount, onNext, onPrev, onClose }: FindBarProps) {
  const barRef = useRef<HTMLDivElement>(null);
  const fieldRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    barRef.current?.animate?.(SLIDE_IN, { duration: 200, easing: "ease-out" });
    fieldRef.current?.focus();
    fieldRef.current?.select();
  }, []);

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    const step = { Enter: e.shiftKey ? onPrev : onNext, ArrowDown: onNext, ArrowUp: onPrev, Escape: onClose }[e.key];
    if (!step) return;
    e.preventDefault();
    step();
  };

  return (
    <div
      ref={barRef}
      role="search"
      className="fixed top-4 right-8 z-50 flex items-center gap-2 rounded-lg border border-border bg-secondary px-3 py-2 shadow-2xl"
    >
      <Search size={16} className="text-text-muted" />
      <input
        ref={fieldRef}
        type="text"
        value={searchTerm}
        onChange={(e) => onSearchTermChange(e.target.value)}
        onKeyDown={onKeyDown}
        placeholder="Find..."
        aria-label="Find"
        autoComplete="off"
        spellCheck={false}
        className="w-40 border-none bg-transparent text-sm text-text-primary outline-none"
      />
      {searchTerm !== "" && (
        <span className="text-xs whitespace-nowrap text-text-muted" data-testid="find-count">
          {matchCountLabel(matchCount)}
        </span>
      )}
      <button type="button" className={iconButton} onClick={onPrev} aria-label="Previous match">
        <ChevronUp size={16} />
      </button>
      <button type="button" className={iconButton} onClick={onNext} aria-label="Next match">
        <ChevronDown size={16} />
      </button>
      <button type="button" className={iconButton} onClick={onClose} aria-label="Close find">
        <X size={16} />
      </button>
    </div>
  );
}
