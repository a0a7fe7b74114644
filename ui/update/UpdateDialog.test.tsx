import { act, fireEvent, render, screen } from "@testing-library/react";
import type { DownloadEvent, UpdateInfo } from "../platform/backend";
import UpdateDialog from "./UpdateDialog";

const services = vi.hoisted(() => ({
  updater: { check: vi.fn(), downloadAndInstall: vi.fn(), contactUrl: vi.fn() },
  processService: { restart: vi.fn() },
}));
vi.mock("../platform/backend", () => services);

const update: UpdateInfo = {
  rid: 7,
  version: "1.1.0",
  currentVersion: "1.0.3",
  notes: "Line one\nLine two",
  date: null,
  rawJson: {},
};

/** A promise the test settles by hand. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

let emit: (event: DownloadEvent) => void;
let install: ReturnType<typeof deferred<void>>;

beforeEach(() => {
  vi.resetAllMocks();
  services.updater.contactUrl.mockResolvedValue("https://example.test/contact");
  install = deferred<void>();
  services.updater.downloadAndInstall.mockImplementation((_: UpdateInfo, onEvent: (e: DownloadEvent) => void) => {
    emit = onEvent;
    return install.promise;
  });
});

function open(check: Promise<UpdateInfo | null>) {
  services.updater.check.mockReturnValue(check);
  const onClose = vi.fn();
  const onAvailabilityChange = vi.fn();
  const view = render(<UpdateDialog onClose={onClose} onAvailabilityChange={onAvailabilityChange} />);
  return { onClose, onAvailabilityChange, view };
}

const phase = () => screen.getByRole("dialog").dataset.phase;
const backdrop = () => screen.getByTestId("update-backdrop");

async function openAvailable() {
  const opened = open(Promise.resolve(update));
  await screen.findByText("Version 1.1.0 available");
  return opened;
}

async function startDownload() {
  const opened = await openAvailable();
  fireEvent.click(screen.getByRole("button", { name: "Download & Install" }));
  await act(async () => undefined);
  return opened;
}

describe("UpdateDialog", () => {
  it("checks when opened and shows the spinner text", async () => {
    open(new Promise(() => undefined));
    await act(async () => undefined);
    expect(screen.getByText("Checking for updates...")).toBeInTheDocument();
    expect(screen.getByText("Software Update")).toBeInTheDocument();
    expect(services.updater.check).toHaveBeenCalledTimes(1);
  });

  it("offers a found release with its notes and raises the flag", async () => {
    const { onAvailabilityChange } = await openAvailable();
    expect(onAvailabilityChange).toHaveBeenCalledWith(true);
    expect(screen.getByText("A new version of Quillory is ready to install.")).toBeInTheDocument();
    expect(screen.getByTestId("update-notes")).toHaveTextContent("Line one Line two");
    expect(screen.getByTestId("update-notes").className).toContain("whitespace-pre-wrap");
    expect(screen.getByRole("button", { name: "Later" })).toBeInTheDocument();
  });

  it("hides the notes box when there are none", async () => {
    open(Promise.resolve({ ...update, notes: null }));
    await screen.findByText("Version 1.1.0 available");
    expect(screen.queryByTestId("update-notes")).toBeNull();
  });

  it("shows up to date and lowers the flag", async () => {
    const { onAvailabilityChange, onClose } = open(Promise.resolve(null));
    await screen.findByText("You're up to date");
    expect(screen.getByText("Quillory is running the latest version.")).toBeInTheDocument();
    expect(onAvailabilityChange).toHaveBeenCalledWith(false);
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalled();
  });

  it("shows a failed check with the report link and leaves the flag alone", async () => {
    const { onAvailabilityChange } = open(
      Promise.reject(new Error("Could not fetch a valid release JSON from the remote")),
    );
    await screen.findByText("Update failed");
    expect(screen.getByTestId("update-error")).toHaveTextContent(
      "Could not fetch a valid release JSON from the remote",
    );
    const link = screen.getByRole("link", { name: "report it here" });
    expect(link).toHaveAttribute("href", "https://example.test/contact");
    expect(link).toHaveAttribute("target", "_blank");
    expect(link.parentElement).toHaveTextContent("If this keeps happening, please report it here.");
    expect(onAvailabilityChange).not.toHaveBeenCalled();
  });

  it("ignores a check that settles after the dialog closed", async () => {
    const check = deferred<UpdateInfo | null>();
    const { onAvailabilityChange, view } = open(check.promise);
    view.unmount();
    await act(async () => check.resolve(update));
    expect(onAvailabilityChange).not.toHaveBeenCalled();
  });

  it("downloads with the byte line, bar and percentage, then installs and is ready", async () => {
    await startDownload();
    expect(services.updater.downloadAndInstall).toHaveBeenCalledWith(update, expect.any(Function));
    expect(screen.getByText("Downloading v1.1.0")).toBeInTheDocument();
    expect(screen.getByText("Starting download...")).toBeInTheDocument();
    expect(screen.getByText("Preparing... — Please don't close the app")).toBeInTheDocument();
    expect(screen.getByTestId("update-progress-bar").style.width).toBe("1%");

    act(() => emit({ event: "Started", data: { contentLength: 2 * 1024 * 1024 } }));
    act(() => emit({ event: "Progress", data: { chunkLength: 512 * 1024 } }));
    expect(screen.getByText("512 KB of 2.0 MB")).toBeInTheDocument();
    expect(screen.getByText("25% — Please don't close the app")).toBeInTheDocument();
    expect(screen.getByTestId("update-progress-bar").style.width).toBe("25%");

    act(() => emit({ event: "Finished" }));
    expect(screen.getByText("Installing v1.1.0")).toBeInTheDocument();
    expect(screen.getByText("This will only take a moment...")).toBeInTheDocument();

    await act(async () => install.resolve());
    expect(screen.getByText("Update ready!")).toBeInTheDocument();
    expect(screen.getByText("Quillory v1.1.0 has been installed. Restart to apply.")).toBeInTheDocument();
  });

  it("keeps showing Preparing and a 1% bar without a size", async () => {
    await startDownload();
    act(() => emit({ event: "Started", data: { contentLength: null } }));
    act(() => emit({ event: "Progress", data: { chunkLength: 4096 } }));
    expect(screen.getByText("Starting download...")).toBeInTheDocument();
    expect(screen.getByText("Preparing... — Please don't close the app")).toBeInTheDocument();
    expect(screen.getByTestId("update-progress-bar").style.width).toBe("1%");
  });

  it("cannot be dismissed while downloading or installing", async () => {
    const { onClose } = await startDownload();
    expect(screen.queryByRole("button", { name: "Close dialog" })).toBeNull();
    fireEvent.click(backdrop());
    act(() => emit({ event: "Finished" }));
    expect(phase()).toBe("installing");
    fireEvent.click(backdrop());
    fireEvent.keyDown(document, { key: "Escape" });
    expect(onClose).not.toHaveBeenCalled();
  });

  it.each(["backdrop", "close button", "Later"])("closes from available by the %s", async (how) => {
    const { onClose } = await openAvailable();
    if (how === "backdrop") fireEvent.click(backdrop());
    else if (how === "close button") fireEvent.click(screen.getByRole("button", { name: "Close dialog" }));
    else fireEvent.click(screen.getByRole("button", { name: "Later" }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("does not close on a click inside the box", async () => {
    const { onClose } = await openAvailable();
    fireEvent.click(screen.getByRole("dialog"));
    expect(onClose).not.toHaveBeenCalled();
  });

  it("shows a failed installation", async () => {
    await startDownload();
    act(() => emit({ event: "Finished" }));
    await act(async () => install.reject(new Error("The signature verification failed")));
    expect(screen.getByText("Update failed")).toBeInTheDocument();
    expect(screen.getByTestId("update-error")).toHaveTextContent("The signature verification failed");
    act(() => emit({ event: "Progress", data: { chunkLength: 10 } }));
    expect(phase()).toBe("error");
  });

  it("restarts from ready, and shows a failed restart", async () => {
    await startDownload();
    await act(async () => install.resolve());
    services.processService.restart.mockRejectedValue(new Error("no permission"));
    fireEvent.click(screen.getByRole("button", { name: "Restart Now" }));
    await screen.findByText("Update failed");
    expect(services.processService.restart).toHaveBeenCalled();
    expect(screen.getByTestId("update-error")).toHaveTextContent("Restart failed: no permission");
  });
});
