import { isApplePlatform, type KeyBinding } from "../../preferences/keybindings";

/** A chord as the settings page shows it: "Ctrl + Shift + P", or "⌘ + ⌥ + K" on Apple platforms. */
export function formatBinding(binding: KeyBinding, apple: boolean = isApplePlatform()): string {
  const parts: string[] = [];
  if (binding.mod) parts.push(apple ? "⌘" : "Ctrl");
  if (binding.shift) parts.push("Shift");
  if (binding.alt) parts.push(apple ? "⌥" : "Alt");
  if (binding.meta && !apple) parts.push("Win");
  parts.push(binding.key.toUpperCase());
  return parts.join(" + ");
}
