import { useEffect, useState } from "react";
import type { ReactNode } from "react";
import { ArrowRight, Clock, ExternalLink, FileText, Settings, Trash, Zap } from "lucide-react";
import { getCommand, shownBinding, type CommandId } from "../../commands/registry";
import type { KeyBinding } from "../../preferences/keybindings";
import { appInfo } from "../../platform/backend";
import { FALLBACK_VERSION, VERSION_FAILED } from "../settings/messages";
import { EMBLEM } from "./emblem";
import { HOME_RECENT_LIMIT, recentFileName, recentFolder } from "./recentEntry";

export const WEBSITE_URL = "https://quillory.app";

export interface HomeScreenProps {
  /** Newest first. */
  recentFiles: readonly string[];
  isUpdateAvailable: boolean;
  isMac: boolean;
  /** Opens the recent file at `path`. */
  onOpenFile: (path: string) => void;
  /** Runs a command of the Quick Start buttons or the update button. */
  onRun: (command: CommandId) => void;
  onClearRecentFiles: () => void;
}

function useAppVersion(): string {
  const [version, setVersion] = useState("...");
  useEffect(() => {
    let current = true;
    appInfo.version().then(
      (v) => current && setVersion(v),
      (error: unknown) => {
        console.error(VERSION_FAILED, error);
        if (current) setVersion(FALLBACK_VERSION);
      },
    );
    return () => {
      current = false;
    };
  }, []);
  return version;
}

export default function HomeScreen(props: HomeScreenProps) {
  const version = useAppVersion();
  return (
    <div className="h-full overflow-y-auto bg-primary text-text-primary">
      <div className="mx-auto flex max-w-4xl flex-col items-center gap-8 px-6 py-12">
        <pre
          aria-label="Quillory"
          className="font-mono text-[6px] leading-[1.1] text-accent opacity-80 transition-opacity select-none hover:opacity-100"
        >
          {EMBLEM}
        </pre>
        <div className="flex items-center gap-3">
          <span className="rounded-full border border-border bg-secondary px-3 py-1 font-mono text-xs text-text-muted">
            v{version}
          </span>
          {props.isUpdateAvailable && (
            <button
              type="button"
              onClick={() => props.onRun("checkForUpdates")}
              className="animate-pulse rounded-full bg-accent px-3 py-1 text-xs font-semibold text-white hover:bg-accent-hover"
            >
              Update Available
            </button>
          )}
        </div>
        <div className="grid w-full gap-8 md:grid-cols-2">
          <RecentDocuments {...props} />
          <QuickStart {...props} />
        </div>
      </div>
    </div>
  );
}

function SectionTitle({ icon, children, action }: { icon: ReactNode; children: ReactNode; action?: ReactNode }) {
  return (
    <div className="mb-3 flex items-center gap-2 text-sm font-semibold text-text-muted">
      {icon}
      <h2>{children}</h2>
      <div className="ml-auto">{action}</div>
    </div>
  );
}

function RecentDocuments({ recentFiles, onOpenFile, onClearRecentFiles }: HomeScreenProps) {
  const clear = recentFiles.length > 0 && (
    <button
      type="button"
      title="Clear recent files"
      aria-label="Clear recent files"
      onClick={onClearRecentFiles}
      className="rounded p-1 text-text-muted hover:bg-secondary hover:text-red-500"
    >
      <Trash size={14} />
    </button>
  );
  return (
    <section>
      <SectionTitle icon={<Clock size={16} />} action={clear}>
        Recent Documents
      </SectionTitle>
      {recentFiles.length === 0 ? (
        <div className="flex flex-col items-center gap-2 rounded-lg border border-dashed border-border p-8 text-sm text-text-muted">
          <FileText size={24} className="opacity-50" />
          No recent files found
        </div>
      ) : (
        <ul className="flex flex-col gap-2">
          {recentFiles.slice(0, HOME_RECENT_LIMIT).map((path, i) => (
            <li key={`${i}:${path}`}>
              <button
                type="button"
                onClick={() => onOpenFile(path)}
                className="group flex w-full items-center gap-3 rounded-lg border border-border bg-secondary px-3 py-2 text-left hover:border-accent/50"
              >
                <FileText size={16} className="shrink-0 text-accent" />
                <span className="min-w-0 flex-1">
                  <span className="block truncate text-sm font-bold">{recentFileName(path)}</span>
                  <span className="block truncate text-xs text-text-muted opacity-70">{recentFolder(path)}</span>
                </span>
                <ArrowRight
                  size={14}
                  className="shrink-0 -translate-x-2 text-accent opacity-0 transition-all group-hover:translate-x-0 group-hover:opacity-100"
                />
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

const tile =
  "flex flex-col items-center justify-center gap-2 rounded-lg border border-border bg-secondary p-4 text-sm hover:border-accent/50";

/** A default chord as the Quick Start buttons write it: "⌘N" on a Mac, "Ctrl+N" elsewhere. */
export function quickStartKeys(binding: KeyBinding, isMac: boolean): string {
  const key = binding.key.toUpperCase();
  if (isMac) return [binding.mod && "⌘", binding.shift && "⇧", binding.alt && "⌥", key].filter(Boolean).join("");
  return [binding.mod && "Ctrl", binding.shift && "Shift", binding.alt && "Alt", key].filter(Boolean).join("+");
}

/** The Quick Start buttons: commands shown with their default chord, or with an icon. */
const QUICK_START: readonly { command: CommandId; icon?: ReactNode }[] = [
  { command: "newFile" },
  { command: "openFile" },
  { command: "settings", icon: <Settings size={20} className="text-accent" /> },
];

function QuickStart({ isMac, onRun }: HomeScreenProps) {
  return (
    <section>
      <SectionTitle icon={<Zap size={16} />}>Quick Start</SectionTitle>
      <div className="grid grid-cols-2 gap-3">
        {QUICK_START.map(({ command, icon }) => {
          const entry = getCommand(command);
          const binding = shownBinding(entry);
          return (
            <button key={command} type="button" className={tile} onClick={() => onRun(command)}>
              {icon ??
                (binding && <span className="text-xl font-bold text-accent">{quickStartKeys(binding, isMac)}</span>)}
              {entry.label}
            </button>
          );
        })}
        <a className={tile} href={WEBSITE_URL} target="_blank" rel="noreferrer">
          <ExternalLink size={20} className="text-accent" />
          Website
        </a>
      </div>
    </section>
  );
}
