import { useEffect, useRef } from "react";
import { X } from "lucide-react";
import type { CloseMode } from "../../documents/tabModel";

export interface TabMenuPosition {
  x: number;
  y: number;
  index: number;
}

export interface TabContextMenuProps {
  position: TabMenuPosition;
  onClose: () => void;
  onTabClose: (index: number) => void;
  onTabCloseBulk: (mode: CloseMode, index: number) => void;
}

const ITEM = "flex w-full items-center gap-2 px-3 py-1.5 text-left text-sm hover:bg-accent/15";

/** The strip's own menu for one tab, drawn at the pointer; any press outside it closes it. */
export default function TabContextMenu({ position, onClose, onTabClose, onTabCloseBulk }: TabContextMenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      if (!menuRef.current?.contains(event.target as Node)) onClose();
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [onClose]);

  const run = (action: () => void) => () => {
    action();
    onClose();
  };
  const bulk = (mode: CloseMode) => run(() => onTabCloseBulk(mode, position.index));

  return (
    <div
      ref={menuRef}
      role="menu"
      className="fixed z-50 min-w-48 rounded-md border border-border bg-secondary py-1 text-text-primary shadow-xl"
      style={{ left: position.x, top: position.y }}
      onContextMenu={(event) => event.preventDefault()}
    >
      <button role="menuitem" className={ITEM} onClick={run(() => onTabClose(position.index))}>
        <X size={14} /> Close
      </button>
      <div role="separator" className="my-1 border-t border-border" />
      <button role="menuitem" className={ITEM} onClick={bulk("left")}>
        Close All to the Left
      </button>
      <button role="menuitem" className={ITEM} onClick={bulk("right")}>
        Close All to the Right
      </button>
      <button role="menuitem" className={ITEM} onClick={bulk("other")}>
        Close Others
      </button>
      <div role="separator" className="my-1 border-t border-border" />
      <button role="menuitem" className={`${ITEM} text-amber-500`} onClick={bulk("all")}>
        Close All
      </button>
    </div>
  );
}
