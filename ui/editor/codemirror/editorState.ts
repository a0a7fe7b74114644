// The editor state every document gets: its extensions, and the settings
// (line numbers, wrapping, syntax, spelling, read-only) each in a
// compartment of its own. Each setting's extensions are made once, so a
// kept editor state entered again can be compared with the settings by
// identity and is reconfigured (and its text parsed again) only where a
// setting changed meanwhile.

import { insertNewline, standardKeymap } from "@codemirror/commands";
import { Compartment, EditorState, Prec, type EditorSelection, type Extension } from "@codemirror/state";
import { EditorView, keymap, lineNumbers, placeholder, type ViewUpdate } from "@codemirror/view";
import { LARGE_DOCUMENT_CHARS } from "../../documents/largeDocument";
import {
  activeLineGutter,
  findHighlights,
  lineTextDirection,
  replaceLoneSurrogates,
  selectWordOnContextMenu,
} from "./editorExtensions";
import { markdownHighlighting, markdownSupport } from "./markdownSyntax";
import { spellingExclusionMarks } from "./spellingExclusions";

export const EDITOR_PLACEHOLDER = "Type some markdown here...";

const SPELL_CHECK = [EditorView.contentAttributes.of({ spellcheck: "true" }), spellingExclusionMarks];
const NO_SPELL_CHECK = EditorView.contentAttributes.of({ spellcheck: "false" });
const NOTHING: Extension = [];
const LINE_NUMBERS = lineNumbers();
const HIGHLIGHTED = [markdownSupport, markdownHighlighting];
const PARSED = [markdownSupport];
const READ_ONLY = [EditorState.readOnly.of(true), EditorView.editable.of(false)];

/** What each compartment of the editor's settings holds. */
export interface EditorSettings {
  gutter: Extension;
  wrap: Extension;
  syntax: Extension;
  spell: Extension;
  readOnly: Extension;
}

export type SettingCompartments = Record<keyof EditorSettings, Compartment>;

export function settingCompartments(): SettingCompartments {
  return {
    gutter: new Compartment(),
    wrap: new Compartment(),
    syntax: new Compartment(),
    spell: new Compartment(),
    readOnly: new Compartment(),
  };
}

export interface SettingsChoice {
  showLineNumbers: boolean;
  wrapLongLines?: boolean;
  syntaxHighlighting?: boolean;
  spellCheck?: boolean;
  readOnly?: boolean;
}

/**
 * The extensions of `choice` for a text of `length` characters. A document
 * past the large-document size is neither parsed nor checked, so that
 * typing in it never waits for the parser. Spell checking needs the syntax
 * tree to know what is code, even uncoloured.
 */
export function editorSettings(choice: SettingsChoice, length: number): EditorSettings {
  const small = length <= LARGE_DOCUMENT_CHARS;
  const spellCheck = choice.spellCheck === true && small;
  return {
    gutter: choice.showLineNumbers ? LINE_NUMBERS : NOTHING,
    wrap: choice.wrapLongLines !== false ? EditorView.lineWrapping : NOTHING,
    syntax: choice.syntaxHighlighting !== false && small ? HIGHLIGHTED : spellCheck ? PARSED : NOTHING,
    spell: spellCheck ? SPELL_CHECK : NO_SPELL_CHECK,
    readOnly: choice.readOnly === true ? READ_ONLY : NOTHING,
  };
}

/** Brings the state `view` shows to `settings`, reconfiguring only what differs. */
export function applySettings(view: EditorView, compartments: SettingCompartments, settings: EditorSettings): void {
  const effects = (Object.keys(compartments) as (keyof EditorSettings)[])
    .filter((name) => compartments[name].get(view.state) !== settings[name])
    .map((name) => compartments[name].reconfigure(settings[name]));
  if (effects.length > 0) view.dispatch({ effects });
}

/** The editor's own handlers, ahead of CodeMirror's keymap. */
export interface StateHandlers {
  keydown(event: KeyboardEvent, view: EditorView): boolean;
  paste(event: ClipboardEvent): boolean;
  update(update: ViewUpdate): void;
}

/** A new editor state for `doc` with `selection`, configured with `settings`. */
export function createEditorState(
  doc: string,
  selection: EditorSelection,
  compartments: SettingCompartments,
  settings: EditorSettings,
  handlers: StateHandlers,
): EditorState {
  return EditorState.create({
    doc,
    selection,
    extensions: [
      Prec.highest(EditorView.domEventHandlers({ keydown: handlers.keydown, paste: handlers.paste })),
      keymap.of([{ key: "Enter", run: insertNewline, shift: insertNewline }, ...standardKeymap]),
      compartments.wrap.of(settings.wrap),
      compartments.syntax.of(settings.syntax),
      lineTextDirection,
      placeholder(EDITOR_PLACEHOLDER),
      EditorView.contentAttributes.of({ autocorrect: "off", autocapitalize: "off" }),
      compartments.spell.of(settings.spell),
      compartments.gutter.of(settings.gutter),
      compartments.readOnly.of(settings.readOnly),
      activeLineGutter,
      findHighlights,
      replaceLoneSurrogates,
      selectWordOnContextMenu,
      EditorView.updateListener.of(handlers.update),
    ],
  });
}
