// Right-clicks never show the webview's own menu. On a text field the
// host's native Cut / Copy / Paste menu pops up at the pointer instead;
// elsewhere nothing appears. After the native menu has failed once it is
// not offered again.

import { useEffect } from "react";

export const CONTEXT_MENU_FAILED = "Failed to create context menu";

function isTextField(target: EventTarget | null): boolean {
  return (
    target instanceof HTMLTextAreaElement ||
    target instanceof HTMLInputElement ||
    (target instanceof HTMLElement &&
      (target.isContentEditable || target.closest('[contenteditable=""], [contenteditable="true"]') !== null))
  );
}

export function useTextFieldContextMenu(popup: () => Promise<unknown>): void {
  useEffect(() => {
    let failed = false;
    const onContextMenu = (event: MouseEvent) => {
      event.preventDefault();
      if (failed || !isTextField(event.target)) return;
      popup().catch((error: unknown) => {
        failed = true;
        console.error(CONTEXT_MENU_FAILED, error);
      });
    };
    window.addEventListener("contextmenu", onContextMenu);
    return () => window.removeEventListener("contextmenu", onContextMenu);
  }, [popup]);
}
