import { fireEvent, render, screen, within } from "@testing-library/react";
import App from "../App";

const invoke = vi.fn();
vi.mock("../platform/bridge", () => ({
  invoke: (cmd: string, args: Record<string, unknown>) => invoke(cmd, args),
  onHostEvent: () => () => undefined,
}));

const update = { rid: 3, version: "2.0.0", currentVersion: "1.0.3", notes: null, date: null, rawJson: {} };

beforeEach(() => {
  localStorage.clear();
  invoke.mockReset();
});

function answer(check: () => unknown) {
  invoke.mockImplementation(async (cmd: string) => {
    if (cmd === "load_user_settings") return "{}";
    if (cmd === "load_drafts") return [];
    if (cmd === "plugin:updater|check") return check();
    if (cmd === "plugin:updater|contact_url") return "https://example.test/contact";
    if (cmd === "parse_markdown") return "";
    return null;
  });
}

describe("update flow in the application", () => {
  it("shows Update Available after the silent check and opens the dialog from it", async () => {
    answer(() => update);
    render(<App />);
    fireEvent.click(await screen.findByRole("button", { name: /Update Available/ }));
    const dialog = await screen.findByRole("dialog", { name: "Software Update" });
    expect(await within(dialog).findByText("Version 2.0.0 available")).toBeInTheDocument();
    expect(invoke.mock.calls.filter(([cmd]) => cmd === "plugin:updater|check")).toHaveLength(2);
  });

  it("hides Update Available once the dialog's check finds nothing", async () => {
    let found: typeof update | null = update;
    answer(() => found);
    render(<App />);
    const button = await screen.findByRole("button", { name: /Update Available/ });
    found = null;
    fireEvent.click(button);
    await screen.findByText("You're up to date");
    expect(screen.queryByRole("button", { name: /Update Available/ })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog", { name: "Software Update" })).toBeNull();
  });

  it("keeps the silent check's failure off the screen", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    answer(() => {
      throw new Error("offline");
    });
    render(<App />);
    await vi.waitFor(() => expect(error).toHaveBeenCalledWith("Update check failed:", expect.any(Error)));
    expect(screen.queryByText("offline")).toBeNull();
    error.mockRestore();
  });
});
