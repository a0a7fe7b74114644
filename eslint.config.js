// The lint rules live with the lint tools in tools/lint.
export { default } from "./tools/lint/eslint.config.js";
