// The interface's lint rules: typescript-eslint's recommended set, the rules
// of hooks, the layers of ui/ as import rules, and a size limit on files and
// functions. The layers run one way, lowest first, and each is a folder:
// platform and styles; the command registry; preferences; the document model
// (documents); the editor's CodeMirror pieces; the preview; export; the
// editor's hooks, then its views; the open documents wired together
// (workbench); the window as a whole (window); the panels and the update
// dialog; the root component with its feature hooks (app). A layer imports
// only from those below it, folders of one layer do not import each other,
// and no module imports itself back through a cycle.
// Tests may reach any layer to build what they check; the helpers only
// tests use live in ui/testing, which no other code imports.
//
// No source file in ui/ holds more than 450 lines and no function more than
// 150, so that a component or hook that grows past them is cut by concern
// before it becomes the place every feature touches. Tests are not held to
// this: a table of cases is long on purpose.
//
// Kept in its own package because typescript-eslint needs the TypeScript
// compiler's JavaScript API, which the compiler the build uses no longer has.

import js from "@eslint/js";
import { createNodeResolver, importX } from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

const TESTS = ["ui/**/*.test.{ts,tsx}", "ui/test-setup.ts", "ui/testing/**"];

/** The layers of ui/, lowest first, each with what it holds. */
const LAYERS = [
  { folders: ["ui/platform", "ui/styles"], holds: "the bridge to the backend; themes and style sheets" },
  { folders: ["ui/commands"], holds: "the registry of user commands" },
  { folders: ["ui/preferences"], holds: "the settings record and the key bindings" },
  { folders: ["ui/documents"], holds: "the document model, pure state and logic" },
  { folders: ["ui/editor/codemirror"], holds: "the text editor's CodeMirror pieces" },
  { folders: ["ui/preview"], holds: "the preview: rendering and its pane" },
  { folders: ["ui/export"], holds: "export to HTML and PDF, and printing" },
  { folders: ["ui/editor/hooks"], holds: "the editing hooks" },
  { folders: ["ui/editor/views"], holds: "the editor's components" },
  {
    folders: ["ui/workbench"],
    holds: "the open documents wired together: tabs, editing, preview, files, drafts, disk",
  },
  { folders: ["ui/window"], holds: "the window as a whole: keys, host events, title, spelling, overlays, layout" },
  { folders: ["ui/panels", "ui/update"], holds: "the panels and the update dialog" },
  { folders: ["ui/app", "ui/App.tsx", "ui/main.tsx"], holds: "the root component and its feature hooks" },
];

/** Each folder may import neither from the layers above its own nor from the other folders of its layer; the root may import anything. */
const LAYER_ZONES = LAYERS.slice(0, -1)
  .flatMap(({ folders, holds }, index) => {
    const above = LAYERS.slice(index + 1).flatMap((layer) => layer.folders);
    return folders.map((target) => ({
      target,
      from: [...folders.filter((folder) => folder !== target), ...above],
      message: `${target} is in the layer of ${holds}, which imports only from the layers below it`,
    }));
  })
  .concat({ target: "ui", from: "ui/testing", message: "ui/testing holds helpers for tests only" });

export default tseslint.config(
  { ignores: ["dist/**", "build/**", "build-*/**", "build-pkg/**", "**/node_modules/**"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: { globals: { ...globals.browser } },
    plugins: { "import-x": importX, "react-hooks": reactHooks },
    settings: {
      "import-x/extensions": [".ts", ".tsx", ".js", ".mjs"],
      "import-x/parsers": { "@typescript-eslint/parser": [".ts", ".tsx"] },
      "import-x/resolver-next": [createNodeResolver({ extensions: [".ts", ".tsx", ".js", ".json"] })],
    },
    rules: {
      // The rules of hooks, and those of the compiler-era rules that hold for
      // code React runs as written. Left out are the rules that check code
      // for the React Compiler, which this build does not use: they reject
      // sound idioms here (the latest-value ref, an icon component picked
      // from a table, a counter kept in a memoised closure).
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      "react-hooks/globals": "error",
      "react-hooks/purity": "error",
      "react-hooks/set-state-in-render": "error",
      "react-hooks/use-memo": "error",
      "react-hooks/error-boundaries": "error",
      "@typescript-eslint/consistent-type-imports": "error",
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_", destructuredArrayIgnorePattern: "^_" },
      ],
      "import-x/no-cycle": "error",
      "import-x/no-self-import": "error",
      "import-x/no-restricted-paths": ["error", { zones: LAYER_ZONES }],
    },
  },
  {
    files: ["ui/**/*.{ts,tsx}"],
    ignores: TESTS,
    rules: {
      "max-lines": ["error", { max: 450 }],
      "max-lines-per-function": ["error", { max: 150, skipBlankLines: true, skipComments: true }],
    },
  },
  {
    // Test and benchmark harnesses hand a rendered component's state out to
    // the code that drives it.
    files: [...TESTS, "bench/**/*.tsx"],
    languageOptions: { globals: { ...globals.node, ...globals.vitest } },
    rules: { "import-x/no-restricted-paths": "off", "react-hooks/globals": "off" },
  },
  {
    files: ["vite.config.ts", "**/*.{js,mjs}"],
    languageOptions: { globals: { ...globals.node } },
  },
  {
    // End-to-end tests also hold functions that run inside the page.
    files: ["tests/e2e/**/*.mjs", "bench/**/*.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
);
