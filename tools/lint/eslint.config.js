// The interface's lint rules: typescript-eslint's recommended set, the rules
// of hooks, and the layers of ui/ as import rules. The layers run one way,
// lowest first: platform and styles; the command registry; preferences; the
// editor's model and its CodeMirror pieces; the preview; the editor's hooks,
// then its views; the panels and the update dialog; the root component. A
// layer imports only from those below it, and no module imports itself back
// through a cycle.
// Tests may reach any layer to build what they check.
//
// Kept in its own package because typescript-eslint needs the TypeScript
// compiler's JavaScript API, which the compiler the build uses no longer has.

import js from "@eslint/js";
import { createNodeResolver, importX } from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

const TESTS = ["ui/**/*.test.{ts,tsx}", "ui/test-setup.ts"];
const ROOT = ["ui/App.tsx", "ui/main.tsx"];

/** `target` may not import from any of `from`. */
const below = (target, from, message) => ({ target, from, message });

const LAYERS = [
  below("ui/platform", ["ui/styles", "ui/commands", "ui/preferences", "ui/editor", "ui/preview", "ui/panels", "ui/update", ...ROOT], "platform is the lowest layer"),
  below("ui/styles", ["ui/platform", "ui/commands", "ui/preferences", "ui/editor", "ui/preview", "ui/panels", "ui/update", ...ROOT], "styles is the lowest layer"),
  below("ui/commands", ["ui/preferences", "ui/editor", "ui/preview", "ui/panels", "ui/update", ...ROOT], "the command registry sits below the preferences that take its default bindings"),
  below("ui/preferences", ["ui/editor", "ui/preview", "ui/panels", "ui/update", ...ROOT], "preferences sit below the editor and the panels"),
  below("ui/editor/model", ["ui/editor/codemirror", "ui/editor/hooks", "ui/editor/views", "ui/preview", "ui/panels", "ui/update", ...ROOT], "the model is pure state and logic"),
  below("ui/editor/codemirror", ["ui/editor/hooks", "ui/editor/views", "ui/preview", "ui/panels", "ui/update", ...ROOT], "the CodeMirror pieces sit below the preview, the hooks and the views"),
  below("ui/preview", ["ui/editor/hooks", "ui/editor/views", "ui/panels", "ui/update", ...ROOT], "the preview sits below the editor's hooks and views"),
  below("ui/editor/hooks", ["ui/editor/views", "ui/panels", "ui/update", ...ROOT], "hooks sit below the views"),
  below("ui/editor/views", ["ui/panels", "ui/update", ...ROOT], "the editor sits below the panels"),
  below("ui/panels", ["ui/update", ...ROOT], "the panels sit below the root component"),
  below("ui/update", ["ui/editor", "ui/preview", "ui/panels", ...ROOT], "the update dialog sits beside the panels"),
];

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
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_", destructuredArrayIgnorePattern: "^_" }],
      "import-x/no-cycle": "error",
      "import-x/no-self-import": "error",
      "import-x/no-restricted-paths": ["error", { zones: LAYERS }],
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
