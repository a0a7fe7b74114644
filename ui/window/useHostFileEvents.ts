// The host's file events: a path given on the command line ("cli-open") and
// files dropped on the window; and the command chosen in the menu bar, whose
// File menu is given the registry's commands here. Registered once; the
// handlers always reach the latest render's operations. A registration that
// completes after the component went away is undone at once.

import { useEffect, useLayoutEffect, useRef } from "react";
import { fileMenuSections } from "../commands/registry";
import { CLI_OPEN_EVENT, DRAG_DROP_EVENT, fileMenu, listen, MENU_COMMAND_EVENT } from "../platform/backend";

export const LISTEN_FAILED = "Failed to listen for host events:";
export const MENU_FAILED = "Failed to set the menu bar's File menu:";

export interface HostFileHandlers {
  cliOpen(path: string): void;
  drop(paths: string[]): void;
  /** The id of the command chosen in the menu bar. */
  menuCommand(id: string): void;
}

export function useHostFileEvents(handlers: HostFileHandlers): void {
  const latest = useRef(handlers);
  useLayoutEffect(() => {
    latest.current = handlers;
  });
  useEffect(() => {
    let disposed = false;
    const removers: (() => void)[] = [];
    const register = <T>(event: string, handler: (payload: T) => void) => {
      listen<T>(event, handler).then(
        (remove) => (disposed ? remove() : removers.push(remove)),
        (error: unknown) => console.error(LISTEN_FAILED, event, error),
      );
    };
    register<string>(CLI_OPEN_EVENT, (path) => latest.current.cliOpen(path));
    register<{ paths?: string[] }>(DRAG_DROP_EVENT, (payload) => latest.current.drop(payload?.paths ?? []));
    register<string>(MENU_COMMAND_EVENT, (id) => latest.current.menuCommand(id));
    fileMenu.show(fileMenuSections()).catch((error: unknown) => console.error(MENU_FAILED, error));
    return () => {
      disposed = true;
      removers.forEach((remove) => remove());
    };
  }, []);
}
