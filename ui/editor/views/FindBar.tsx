import { useEffect, useRef } from "react";
import type { KeyboardEvent, ReactNode } from "react";
import { CaseSensitive, ChevronDown, ChevronUp, Regex, Search, WholeWord, X } from "lucide-react";
import { matchCountLabel, type FindOptions } from "../../documents/find";
import { replacedLabel } from "../../documents/replace";

export interface FindBarProps {
  isVisible: boolean;
  searchTerm: string;
  onSearchTermChange: (term: string) => void;
  matchCount: number;
  onNext: () => void;
  onPrev: () => void;
  onClose: () => void;
  options: FindOptions;
  onOptionsChange: (options: FindOptions) => void;
  /** "Invalid regular expression", shown in place of the count; null when the term is sound. */
  error: string | null;
  /** The replacement row is shown. */
  replaceVisible: boolean;
  replacement: string;
  onReplacementChange: (replacement: string) => void;
  onReplace: () => void;
  onReplaceAll: () => void;
  /** How many the last Replace All replaced, or null. */
  replacedCount: number | null;
}

const SLIDE_IN: Keyframe[] = [
  { transform: "translateY(-100%)", opacity: 0 },
  { transform: "translateY(0)", opacity: 1 },
];

const iconButton = "rounded p-1 text-text-muted hover:bg-primary hover:text-text-primary";
const textButton = "rounded px-2 py-0.5 text-xs text-text-muted hover:bg-primary hover:text-text-primary";

const TOGGLES: { option: keyof FindOptions; label: string; icon: ReactNode }[] = [
  { option: "matchCase", label: "Match Case", icon: <CaseSensitive size={16} /> },
  { option: "wholeWord", label: "Whole Word", icon: <WholeWord size={16} /> },
  { option: "regex", label: "Regular Expression", icon: <Regex size={16} /> },
];

export default function FindBar(props: FindBarProps) {
  if (!props.isVisible) return null;
  return <VisibleFindBar {...props} />;
}

function VisibleFindBar(props: FindBarProps) {
  const { searchTerm, onSearchTermChange, matchCount, onNext, onPrev, onClose, options, onOptionsChange, error } =
    props;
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
  const onReplaceKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    const act = { Enter: props.onReplace, Escape: onClose }[e.key];
    if (!act) return;
    e.preventDefault();
    act();
  };

  let status: string | null = null;
  if (error !== null) status = error;
  else if (props.replacedCount !== null) status = replacedLabel(props.replacedCount);
  else if (searchTerm !== "") status = matchCountLabel(matchCount);

  return (
    <div
      ref={barRef}
      role="search"
      className="fixed top-4 right-8 z-50 flex flex-col gap-1 rounded-lg border border-border bg-secondary px-3 py-2 shadow-2xl"
    >
      <div className="flex items-center gap-2">
        <Search size={16} className="text-text-muted" />
        <input
          ref={fieldRef}
          type="text"
          value={searchTerm}
          onChange={(e) => onSearchTermChange(e.target.value)}
          onKeyDown={onKeyDown}
          placeholder="Find..."
          aria-label="Find"
          aria-invalid={error !== null}
          autoComplete="off"
          spellCheck={false}
          className="w-40 border-none bg-transparent text-sm text-text-primary outline-none"
        />
        {TOGGLES.map(({ option, label, icon }) => (
          <button
            key={option}
            type="button"
            title={label}
            aria-label={label}
            aria-pressed={options[option]}
            onClick={() => onOptionsChange({ ...options, [option]: !options[option] })}
            className={`${iconButton} ${options[option] ? "bg-accent/20 text-accent" : ""}`}
          >
            {icon}
          </button>
        ))}
        {status !== null && (
          <span
            className={`text-xs whitespace-nowrap ${error !== null ? "text-red-500" : "text-text-muted"}`}
            data-testid="find-count"
          >
            {status}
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
      {props.replaceVisible && (
        <div className="flex items-center gap-2 pl-6" data-testid="replace-row">
          <input
            type="text"
            value={props.replacement}
            onChange={(e) => props.onReplacementChange(e.target.value)}
            onKeyDown={onReplaceKeyDown}
            placeholder="Replace with..."
            aria-label="Replace with"
            autoComplete="off"
            spellCheck={false}
            className="w-40 border-none bg-transparent text-sm text-text-primary outline-none"
          />
          <button type="button" className={textButton} onClick={props.onReplace}>
            Replace
          </button>
          <button type="button" className={textButton} onClick={props.onReplaceAll}>
            Replace All
          </button>
        </div>
      )}
    </div>
  );
}
