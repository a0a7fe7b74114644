import { useEffect, useReducer, useRef, useState, type ReactNode } from "react";
import { Check, Download, KeyRound, LoaderCircle, X } from "lucide-react";
import { processService, updater, type UpdateInfo } from "../platform/backend";
import { formatBytes } from "./formatBytes";
import { errorText, INITIAL_PHASE, isClosable, reduceUpdate, type UpdatePhase } from "./updatePhase";
import { availableTitle, downloadingTitle, installingTitle, readyBody, UPDATE_TEXT } from "./texts";

export interface UpdateDialogProps {
  onClose: () => void;
  /** The check's verdict: true when it found a newer release, false when none. */
  onAvailabilityChange: (available: boolean) => void;
}

const PRIMARY_BUTTON = "rounded-md bg-[#ff7f50] px-4 py-2 text-sm font-medium text-white hover:bg-[#e06830]";
const SECONDARY_BUTTON = "rounded-md bg-[#2a2a2e] px-4 py-2 text-sm font-medium text-white hover:bg-[#333]";

function Spinner() {
  return <LoaderCircle aria-hidden className="h-10 w-10 animate-spin text-[#ff7f50]" />;
}

function Disc({ className, children }: { className: string; children: ReactNode }) {
  return <div className={`flex h-14 w-14 items-center justify-center rounded-full ${className}`}>{children}</div>;
}

function Heading({ children }: { children: ReactNode }) {
  return <p className="text-lg font-semibold">{children}</p>;
}

function Muted({ children }: { children: ReactNode }) {
  return <p className="text-sm text-neutral-400">{children}</p>;
}

function DownloadProgress({ state }: { state: Extract<UpdatePhase, { phase: "downloading" }> }) {
  const bytes =
    state.total > 0 ? `${formatBytes(state.downloaded)} of ${formatBytes(state.total)}` : UPDATE_TEXT.startingDownload;
  const percent = state.progress === 0 ? UPDATE_TEXT.preparing : `${Math.round(state.progress)}%`;
  return (
    <>
      <Spinner />
      <Heading>{downloadingTitle(state.version)}</Heading>
      <Muted>{bytes}</Muted>
      <div className="h-2 w-full overflow-hidden rounded-full bg-[#2a2a2e]">
        <div
          data-testid="update-progress-bar"
          className="h-full rounded-full bg-[#ff7f50] transition-[width]"
          style={{ width: `${Math.max(state.progress, 1)}%` }}
        />
      </div>
      <p className="text-xs text-neutral-400">
        {percent}
        {UPDATE_TEXT.dontClose}
      </p>
    </>
  );
}

interface BodyProps {
  state: UpdatePhase;
  contactUrl: string;
  onClose: () => void;
  onDownload: () => void;
  onRestart: () => void;
}

function PhaseBody({ state, contactUrl, onClose, onDownload, onRestart }: BodyProps) {
  switch (state.phase) {
    case "checking":
      return (
        <>
          <Spinner />
          <Muted>{UPDATE_TEXT.checking}</Muted>
        </>
      );
    case "up-to-date":
      return (
        <>
          <Disc className="bg-[#10b981]/15">
            <Check aria-hidden className="h-7 w-7 text-[#10b981]" />
          </Disc>
          <Heading>{UPDATE_TEXT.upToDateTitle}</Heading>
          <Muted>{UPDATE_TEXT.upToDateBody}</Muted>
          <button type="button" className={SECONDARY_BUTTON} onClick={onClose}>
            {UPDATE_TEXT.close}
          </button>
        </>
      );
    case "available":
      return (
        <>
          <Download aria-hidden className="h-10 w-10 text-[#ff7f50]" />
          <Heading>{availableTitle(state.version)}</Heading>
          <Muted>{UPDATE_TEXT.availableBody}</Muted>
          {state.notes !== "" && (
            <div
              data-testid="update-notes"
              className="max-h-[160px] w-full overflow-y-auto rounded-md bg-[#2a2a2e] p-3 text-left text-sm whitespace-pre-wrap text-neutral-300"
            >
              {state.notes}
            </div>
          )}
          <div className="flex gap-3">
            <button type="button" className={SECONDARY_BUTTON} onClick={onClose}>
              {UPDATE_TEXT.later}
            </button>
            <button type="button" className={PRIMARY_BUTTON} onClick={onDownload}>
              {UPDATE_TEXT.downloadAndInstall}
            </button>
          </div>
        </>
      );
    case "downloading":
      return <DownloadProgress state={state} />;
    case "installing":
      return (
        <>
          <Spinner />
          <Heading>{installingTitle(state.version)}</Heading>
          <Muted>{UPDATE_TEXT.installingBody}</Muted>
        </>
      );
    case "ready":
      return (
        <>
          <KeyRound aria-hidden className="h-10 w-10 text-[#ff7f50]" />
          <Heading>{UPDATE_TEXT.readyTitle}</Heading>
          <Muted>{readyBody(state.version)}</Muted>
          <button type="button" className={PRIMARY_BUTTON} onClick={onRestart}>
            {UPDATE_TEXT.restartNow}
          </button>
        </>
      );
    case "error":
      return (
        <>
          <Disc className="bg-[#ef4444]/15">
            <X aria-hidden className="h-7 w-7 text-[#ef4444]" />
          </Disc>
          <Heading>{UPDATE_TEXT.failedTitle}</Heading>
          <p data-testid="update-error" className="max-w-[320px] text-sm break-words text-neutral-300">
            {state.message}
          </p>
          <p className="text-xs text-neutral-400">
            {UPDATE_TEXT.reportBefore}{" "}
            <a href={contactUrl} target="_blank" rel="noreferrer" className="text-[#ff7f50] underline">
              {UPDATE_TEXT.reportLink}
            </a>
            .
          </p>
          <button type="button" className={SECONDARY_BUTTON} onClick={onClose}>
            {UPDATE_TEXT.close}
          </button>
        </>
      );
  }
}

/**
 * The update dialog. Mounting it starts a fresh check; unmounting discards
 * the check's handle, and any answer that arrives afterwards is ignored.
 * Escape is left to the application's dispatcher, which never closes it.
 */
export default function UpdateDialog({ onClose, onAvailabilityChange }: UpdateDialogProps) {
  const [state, dispatch] = useReducer(reduceUpdate, INITIAL_PHASE);
  const [contactUrl, setContactUrl] = useState("");
  const handle = useRef<UpdateInfo | null>(null);
  const live = useRef(false);
  const reportAvailability = useRef(onAvailabilityChange);
  reportAvailability.current = onAvailabilityChange;

  useEffect(() => {
    live.current = true;
    updater.check().then(
      (update) => {
        if (!live.current) return;
        handle.current = update;
        reportAvailability.current(update !== null);
        dispatch({ type: "checked", update });
      },
      (error: unknown) => {
        if (live.current) dispatch({ type: "failed", message: errorText(error) });
      },
    );
    updater.contactUrl().then(
      (url) => {
        if (live.current) setContactUrl(url);
      },
      () => undefined,
    );
    return () => {
      live.current = false;
    };
  }, []);

  const download = () => {
    const update = handle.current;
    if (state.phase !== "available" || !update) return;
    dispatch({ type: "downloadStarted" });
    updater
      .downloadAndInstall(update, (event) => {
        if (live.current) dispatch({ type: "downloadEvent", event });
      })
      .then(
        () => live.current && dispatch({ type: "installed" }),
        (error: unknown) => live.current && dispatch({ type: "failed", message: errorText(error) }),
      );
  };

  const restart = () => {
    processService.restart().catch((error: unknown) => {
      if (live.current) dispatch({ type: "failed", message: UPDATE_TEXT.restartFailed + errorText(error) });
    });
  };

  const closable = isClosable(state);
  return (
    <div
      data-testid="update-backdrop"
      className="fixed inset-0 z-[70] flex items-center justify-center bg-black/60 backdrop-blur-sm"
      onClick={(e) => {
        if (closable && e.target === e.currentTarget) onClose();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="update-dialog-title"
        data-phase={state.phase}
        className="w-[440px] rounded-xl border border-[#333] bg-[#1a1a1e] text-white shadow-2xl"
      >
        <header className="flex items-center justify-between border-b border-[#333] px-5 py-3">
          <h2 id="update-dialog-title" className="text-base font-semibold">
            {UPDATE_TEXT.title}
          </h2>
          {closable && (
            <button
              type="button"
              aria-label={UPDATE_TEXT.closeLabel}
              onClick={onClose}
              className="rounded p-1 text-neutral-400 hover:bg-[#2a2a2e] hover:text-white"
            >
              <X size={18} />
            </button>
          )}
        </header>
        <div className="flex flex-col items-center gap-4 px-6 py-6 text-center">
          <PhaseBody
            state={state}
            contactUrl={contactUrl}
            onClose={onClose}
            onDownload={download}
            onRestart={restart}
          />
        </div>
      </div>
    </div>
  );
}
