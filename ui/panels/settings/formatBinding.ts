import { isApplePlatform, type StoredBinding } from "../../preferences/keybindings";

/** What the settings page shows for a command without a key. */
export const NO_BINDING_TEXT = "Not set";

/**
 * A chord as the settings page shows it: "Ctrl + Shift + P", or "⌘ + ⌥ + K"
 * on Apple platforms; `NO_BINDING_TEXT` for none.
 */
export function formatBinding(binding: StoredBinding, apple: boolean = isApplePlatform()): string {
  if (binding === null) return NO_BINDING_TEXT;
  const parts: string[] = [];
  if (binding.mod) parts.push(apple ? "⌘" : "Ctrl");
  if (binding.shift) parts.push("Shift");
  if (binding.alt) parts.push(apple ? "⌥" : "Alt");
  if (binding.meta && !apple) parts.push("Win");
  parts.push(binding.key.toUpperCase());
  return parts.join(" + ");
}
