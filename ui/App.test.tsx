import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { EditorView } from "@codemirror/view";
import App from "./App";
import { previewDocument } from "./preview/documentRoot";
import { UPDATE_TEXT } from "./update/texts";

const invoke = vi.fn();
vi.mock("./platform/bridge", () => ({
  invoke: (cmd: string, args: Record<string, unknown>) => invoke(cmd, args),
  onHostEvent: () => () => undefined,
}));

beforeAll(() => {
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => new DOMRect();
});

beforeEach(() => {
  localStorage.clear();
  invoke.mockReset();
  invoke.mockImplementation(async (cmd: string, args: { content?: string }) => {
    if (cmd === "load_user_settings") return "{}";
    if (cmd === "load_drafts") return [];
    if (cmd === "parse_markdown") return `<p>${args.content ?? ""}</p>`;
    return null;
  });
});

const tabs = () => screen.getAllByRole("tab").map((t) => t.textContent);
const editor = () => EditorView.findFromDOM(document.querySelector(".cm-editor") as HTMLElement)!;
const editorText = () => editor().state.doc.toString();
const fontSize = () =>
  (document.querySelector(".quillory-editor") as HTMLElement).style.getPropertyValue("--editor-font-size");
function type(text: string) {
  const view = editor();
  view.focus();
  act(() => view.dispatch({ changes: { from: view.state.doc.length, insert: text }, userEvent: "input.type" }));
}

describe("App", () => {
  it("starts on the Welcome tab and opens a new document with Ctrl+N", async () => {
    render(<App />);
    expect(tabs()).toEqual(["Welcome"]);
    fireEvent.keyDown(document, { key: "n", code: "KeyN", ctrlKey: true });
    expect(tabs()).toEqual(["Welcome", "Untitled"]);
    expect(screen.getByTestId("status-bar")).toHaveTextContent("0 Words");
    await waitFor(() => expect(document.documentElement.dataset.ready).toBe("1"));
  });

  it("writes typing into the tab, marks it unsaved and renders the preview after a pause", async () => {
    render(<App />);
    fireEvent.keyDown(document, { key: "n", code: "KeyN", ctrlKey: true });
    type("hello world");
    const tab = screen.getAllByRole("tab")[1];
    // The tab is rendered again in a task after the keys'.
    await waitFor(() => expect(within(tab).getByTestId("unsaved-dot")).toBeInTheDocument());
    await waitFor(() => expect(invoke).toHaveBeenCalledWith("parse_markdown", { content: "hello world" }));
    await waitFor(() => expect(previewDocument(screen.getByTestId("preview"))).toHaveTextContent("hello world"));
    await waitFor(() => expect(screen.getByTestId("status-bar")).toHaveTextContent("2 Words"));
    await waitFor(() =>
      expect(invoke).toHaveBeenCalledWith("store_draft", {
        name: expect.stringMatching(/^untitled-/),
        draft: expect.objectContaining({ content: "hello world", hasUnsavedChanges: true }),
      }),
    );
    expect(localStorage.getItem("quillory-open-files")).not.toContain("hello world");
  });

  it("tells while unsaved text cannot be kept as a draft, until one is written again", async () => {
    let refusal: string | null = "No space left on device (os error 28)";
    const answer = invoke.getMockImplementation()!;
    invoke.mockImplementation(async (cmd: string, args: Record<string, unknown>) => {
      if (cmd === "store_draft" && refusal !== null) throw refusal;
      return answer(cmd, args);
    });
    render(<App />);
    fireEvent.keyDown(document, { key: "n", code: "KeyN", ctrlKey: true });
    type("at risk");
    const notice = await screen.findByRole("alert");
    expect(notice.textContent).toBe("Unsaved changes cannot be kept safe: No space left on device (os error 28)");
    refusal = null;
    type(" and kept");
    await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
  });

  it("keeps keys typed right after opening a document in order", async () => {
    render(<App />);
    fireEvent.keyDown(document, { key: "n", code: "KeyN", ctrlKey: true });
    const typeAtCaret = (text: string) => {
      const view = editor();
      const head = view.state.selection.main.head;
      act(() =>
        view.dispatch({
          changes: { from: head, insert: text },
          selection: { anchor: head + text.length },
          userEvent: "input.type",
        }),
      );
    };
    typeAtCaret("d");
    await act(() => new Promise((resolve) => setTimeout(resolve, 100)));
    typeAtCaret("x");
    expect(editorText()).toBe("dx");
  });

  it("keeps each document's text when switching tabs", () => {
    render(<App />);
    fireEvent.keyDown(document, { key: "n", code: "KeyN", ctrlKey: true });
    type("first");
    fireEvent.keyDown(document, { key: "n", code: "KeyN", ctrlKey: true });
    expect(editorText()).toBe("");
    fireEvent.click(screen.getAllByRole("tab")[1]);
    expect(editorText()).toBe("first");
  });

  it("enters and leaves zen mode, hiding the tabs, status bar and preview", () => {
    render(<App />);
    fireEvent.keyDown(document, { key: "n", code: "KeyN", ctrlKey: true });
    fireEvent.keyDown(document, { key: "z", code: "KeyZ", ctrlKey: true, altKey: true });
    expect(screen.queryByRole("tablist")).toBeNull();
    expect(screen.queryByTestId("status-bar")).toBeNull();
    expect(screen.queryByTestId("preview")).toBeNull();
    expect(fontSize()).toBe("18px");
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.getByRole("tablist")).toBeInTheDocument();
  });

  it("zooms within its bounds", () => {
    render(<App />);
    fireEvent.keyDown(document, { key: "n", code: "KeyN", ctrlKey: true });
    for (let i = 0; i < 12; i++) fireEvent.keyDown(document, { key: "=", code: "Equal", ctrlKey: true });
    expect(fontSize()).toBe("32px");
    fireEvent.keyDown(document, { key: "0", code: "Digit0", ctrlKey: true });
    expect(fontSize()).toBe("16px");
  });

  it("opens one Settings tab however often it is asked for", () => {
    render(<App />);
    act(() => {
      fireEvent.keyDown(document, { key: ",", code: "Comma", ctrlKey: true });
      fireEvent.keyDown(document, { key: ",", code: "Comma", ctrlKey: true });
    });
    expect(tabs()).toEqual(["Welcome", "Settings"]);
  });

  it("keeps the focus off the document while the update dialog is open, and gives it back after", async () => {
    render(<App />);
    fireEvent.keyDown(document, { key: "n", code: "KeyN", ctrlKey: true });
    const settle = () => new Promise((resolve) => setTimeout(resolve, 100));
    await settle();
    expect(editor().hasFocus).toBe(true);
    fireEvent.keyDown(document, { key: "P", code: "KeyP", ctrlKey: true, shiftKey: true });
    await waitFor(() => expect(screen.getByPlaceholderText("Type a command or search...")).toHaveFocus());
    fireEvent.click(screen.getByText("Check for Updates..."));
    const dialog = await screen.findByRole("dialog");
    await settle();
    expect(editor().hasFocus).toBe(false);
    fireEvent.click(within(dialog).getByRole("button", { name: UPDATE_TEXT.closeLabel }));
    await waitFor(() => expect(dialog).not.toBeInTheDocument());
    await waitFor(() => expect(editor().hasFocus).toBe(true));
  });

  it("closes the last tab into a fresh Welcome tab", async () => {
    render(<App />);
    fireEvent.keyDown(document, { key: "n", code: "KeyN", ctrlKey: true });
    fireEvent.contextMenu(screen.getAllByRole("tab")[1]);
    fireEvent.click(screen.getByRole("menuitem", { name: "Close All" }));
    await waitFor(() => expect(tabs()).toEqual(["Welcome"]));
  });
});
