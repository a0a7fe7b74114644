// Right-clicks never show the webview's own menu outside text fields. On a
// text field the right-click goes through to the host, which shows the
// native menu there: spelling suggestions for a misspelled word, then Cut,
// Copy and Paste. Elsewhere nothing appears (the tab strip has a menu of its
// own).

import { useEffect } from "react";

function isTextField(target: EventTarget | null): boolean {
  return (
    target instanceof HTMLTextAreaElement ||
    target instanceof HTMLInputElement ||
    (target instanceof HTMLElement &&
      (target.isContentEditable || target.closest('[contenteditable=""], [contenteditable="true"]') !== null))
  );
}

export function useTextFieldContextMenu(): void {
  useEffect(() => {
    const onContextMenu = (event: MouseEvent) => {
      if (!isTextField(event.target)) event.preventDefault();
    };
    window.addEventListener("contextmenu", onContextMenu);
    return () => window.removeEventListener("contextmenu", onContextMenu);
  }, []);
}
