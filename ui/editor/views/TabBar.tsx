import {
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type MouseEvent,
  type ReactNode,
  type RefObject,
  type WheelEvent,
} from "react";
import { ChevronLeft, ChevronRight, FileText, House, Search, Settings, X, type LucideIcon } from "lucide-react";
import { specialKindOf, type OpenFile, type SpecialKind } from "../../documents/openFile";
import TabContextMenu, { type TabMenuPosition } from "./TabContextMenu";
import { isLoneWelcome, tabLabel, type CloseMode } from "../../documents/tabModel";
import { useTabDrag } from "../hooks/useTabDrag";

export interface TabBarProps {
  openFiles: OpenFile[];
  activeFileIndex: number;
  onTabSwitch: (index: number) => void;
  onTabClose: (index: number) => void;
  onTabCloseBulk: (mode: CloseMode, index: number) => void;
  onReorderTabs: (list: OpenFile[]) => void;
}

const SCROLL_STEP_PX = 200;
const RECHECK_AFTER_SCROLL_MS = 300;

const SPECIAL_ICONS: Record<SpecialKind, LucideIcon> = {
  settings: Settings,
  welcome: House,
  "global-search": Search,
};

function tabIcon(tab: OpenFile): LucideIcon {
  const kind = specialKindOf(tab);
  return kind ? SPECIAL_ICONS[kind] : FileText;
}

function useScrollButtons(strip: RefObject<HTMLDivElement | null>, openFiles: readonly OpenFile[]) {
  const [buttons, setButtons] = useState({ left: false, right: false });
  const check = useCallback(() => {
    const el = strip.current;
    if (!el) return;
    const left = el.scrollLeft > 0;
    const right = el.scrollLeft < Math.floor(el.scrollWidth - el.clientWidth - 2);
    setButtons((b) => (b.left === left && b.right === right ? b : { left, right }));
  }, [strip]);

  useEffect(() => {
    window.addEventListener("resize", check);
    return () => window.removeEventListener("resize", check);
  }, [check]);
  useLayoutEffect(check, [check, openFiles]);

  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const scrollBy = (direction: -1 | 1) => {
    strip.current?.scrollBy({ left: direction * SCROLL_STEP_PX, behavior: "smooth" });
    clearTimeout(timer.current);
    timer.current = setTimeout(check, RECHECK_AFTER_SCROLL_MS);
  };
  return { buttons, check, scrollBy };
}

function ScrollButton({ side, onClick }: { side: "left" | "right"; onClick: () => void }) {
  const Icon = side === "left" ? ChevronLeft : ChevronRight;
  return (
    <button
      aria-label={side === "left" ? "Scroll tabs left" : "Scroll tabs right"}
      onClick={onClick}
      className={`absolute top-0 ${side === "left" ? "left-0" : "right-0"} z-20 flex h-full w-7 items-center justify-center bg-secondary/90 text-text-muted hover:text-text-primary`}
    >
      <Icon size={16} />
    </button>
  );
}

interface TabProps {
  tab: OpenFile;
  active: boolean;
  closable: boolean;
  dragged: boolean;
  onSelect: () => void;
  onClose: () => void;
  onPress: (event: MouseEvent) => void;
  onMenu: (event: MouseEvent) => void;
  tabRef: (el: HTMLDivElement | null) => void;
}

function Tab({ tab, active, closable, dragged, onSelect, onClose, onPress, onMenu, tabRef }: TabProps) {
  const Icon = tabIcon(tab);
  const special = specialKindOf(tab) !== null;
  const indicator = special ? "text-cyan-400" : "text-amber-500";
  const glow = special ? "bg-cyan-400 shadow-[0_0_8px_#22d3ee]" : "bg-amber-500 shadow-[0_0_8px_#f59e0b]";
  const closeButton = (
    <button
      aria-label="Close tab"
      onMouseDown={(event) => event.stopPropagation()}
      onClick={(event) => {
        event.stopPropagation();
        onClose();
      }}
      className="rounded p-0.5 hover:bg-accent/20"
    >
      <X size={12} />
    </button>
  );
  let closeArea: ReactNode = null;
  if (closable && tab.hasUnsavedChanges) {
    closeArea = (
      <>
        <span data-testid="unsaved-dot" className="h-2 w-2 rounded-full bg-amber-500 group-hover:hidden" />
        <span className="hidden group-hover:inline-flex">{closeButton}</span>
      </>
    );
  } else if (closable) {
    closeArea = <span className={active ? "inline-flex" : "hidden group-hover:inline-flex"}>{closeButton}</span>;
  }
  return (
    <div
      ref={tabRef}
      role="tab"
      aria-selected={active}
      title={tab.path ?? tabLabel(tab)}
      onClick={onSelect}
      onMouseDown={onPress}
      onContextMenu={onMenu}
      className={`group relative flex h-full max-w-[220px] min-w-[120px] shrink-0 cursor-pointer items-center gap-2 border-r border-border px-3 text-sm transition-all ${
        active ? "bg-primary text-text-primary" : "text-text-muted hover:bg-primary/50 hover:text-text-primary"
      } ${dragged ? "scale-95 opacity-20 grayscale" : ""}`}
    >
      {active && <span className={`absolute inset-x-0 top-0 h-0.5 ${glow}`} />}
      <Icon size={14} className={`shrink-0 ${active ? indicator : ""}`} />
      <span className="flex-1 truncate">{tabLabel(tab)}</span>
      <span className="flex h-4 w-4 shrink-0 items-center justify-center">{closeArea}</span>
    </div>
  );
}

function Placeholder({ tab }: { tab: OpenFile }) {
  const Icon = tabIcon(tab);
  return (
    <div
      data-testid="tab-placeholder"
      className="flex h-full max-w-[220px] min-w-[120px] shrink-0 animate-pulse items-center gap-2 border-b-2 border-accent bg-accent/10 px-3 text-sm text-accent italic"
    >
      <Icon size={14} className="shrink-0" />
      <span className="truncate">{tabLabel(tab)}</span>
    </div>
  );
}

/** The strip of tabs above the editor: switching, closing, the tab menu and reordering by drag. */
function TabBar({ openFiles, activeFileIndex, onTabSwitch, onTabClose, onTabCloseBulk, onReorderTabs }: TabBarProps) {
  const stripRef = useRef<HTMLDivElement>(null);
  const tabRefs = useRef<(HTMLElement | null)[]>([]);
  const [menu, setMenu] = useState<TabMenuPosition | null>(null);
  const { buttons, check, scrollBy } = useScrollButtons(stripRef, openFiles);
  const { drag, onMouseDown, clicksSuppressed } = useTabDrag(openFiles, tabRefs, onReorderTabs);
  const closeMenu = useCallback(() => setMenu(null), []);

  // The active tab is brought fully into view whenever it or the number of tabs changes.
  useEffect(() => {
    const strip = stripRef.current;
    const tab = tabRefs.current[activeFileIndex];
    if (!strip || !tab) return;
    const left = tab.offsetLeft;
    const right = left + tab.offsetWidth;
    if (left < strip.scrollLeft) strip.scrollTo({ left, behavior: "smooth" });
    else if (right > strip.scrollLeft + strip.clientWidth)
      strip.scrollTo({ left: right - strip.clientWidth, behavior: "smooth" });
  }, [activeFileIndex, openFiles.length]);

  if (openFiles.length === 0) return null;
  const loneWelcome = isLoneWelcome(openFiles);

  const onWheel = (event: WheelEvent) => {
    if (stripRef.current) stripRef.current.scrollLeft += event.deltaY;
  };

  const slots: ReactNode[] = openFiles.map((tab, index) => (
    <Tab
      key={`${tab.id}@${index}`}
      tab={tab}
      active={index === activeFileIndex}
      closable={!loneWelcome}
      dragged={drag?.dragged === index}
      tabRef={(el) => {
        tabRefs.current[index] = el;
      }}
      onSelect={() => {
        if (!clicksSuppressed()) onTabSwitch(index);
      }}
      onClose={() => onTabClose(index)}
      onPress={(event) => onMouseDown(index, event)}
      onMenu={(event) => {
        event.preventDefault();
        if (!loneWelcome) setMenu({ x: event.clientX, y: event.clientY, index });
      }}
    />
  ));
  if (drag) slots.splice(drag.target, 0, <Placeholder key="placeholder" tab={openFiles[drag.dragged]} />);
  tabRefs.current.length = openFiles.length;

  return (
    <div
      role="tablist"
      className="relative h-9 shrink-0 border-b border-border bg-secondary"
      onContextMenu={(event) => event.preventDefault()}
    >
      {buttons.left && <ScrollButton side="left" onClick={() => scrollBy(-1)} />}
      <div ref={stripRef} onWheel={onWheel} onScroll={check} className="no-scrollbar flex h-full overflow-x-auto">
        {slots}
      </div>
      {buttons.right && <ScrollButton side="right" onClick={() => scrollBy(1)} />}
      {menu && (
        <TabContextMenu position={menu} onClose={closeMenu} onTabClose={onTabClose} onTabCloseBulk={onTabCloseBulk} />
      )}
    </div>
  );
}

export default memo(TabBar);
