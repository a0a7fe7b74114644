// Pictures and other content from the web, as the user's "Load Remote
// Images" allows them. Two walls stand while it is off: the host has
// WebKit refuse every http, https and ftp load of the page and its frames,
// whatever markup, style or drawing asks for one; and the page's own policy
// refuses pictures from anywhere but the app, its picture scheme and data.
// The host refuses until told otherwise, so the page says what the setting
// is as soon as it knows (once the settings file is read). A page's policy
// can be tightened but never loosened: once remote pictures were off, they
// come back with the next start.

import { useEffect, useState } from "react";
import { remoteContent } from "../platform/backend";
import { IMAGE_SCHEME } from "./documentAddresses";

/** Where pictures may come from while remote ones are refused. */
export const LOCAL_PICTURES_POLICY = `img-src 'self' data: blob: ${IMAGE_SCHEME}:`;

export const REMOTE_CONTENT_FAILED = "Remote content could not be set:";

const POLICY_SELECTOR = 'meta[http-equiv="Content-Security-Policy"][data-remote-pictures="refused"]';

/** Documents of the page's own frames, which refuse remote pictures with it. */
const frames = new Set<Document>();

function addRefusal(doc: Document): void {
  if (doc.head.querySelector(POLICY_SELECTOR)) return;
  const meta = doc.createElement("meta");
  meta.httpEquiv = "Content-Security-Policy";
  meta.content = LOCAL_PICTURES_POLICY;
  meta.dataset.remotePictures = "refused";
  doc.head.prepend(meta);
}

/** Whether the page refuses remote pictures by its own policy. */
export function refusesRemotePictures(doc: Document = document): boolean {
  return doc.head.querySelector(POLICY_SELECTOR) !== null;
}

/** Refuses remote pictures in the page and its frames from now on. */
export function refuseRemotePictures(): void {
  addRefusal(document);
  for (const frame of frames) addRefusal(frame);
}

/** A frame of the page (the diagram frame) follows the page's policy on remote pictures from now on. */
export function followRemotePolicy(frame: Document): void {
  frames.add(frame);
  if (refusesRemotePictures()) addRefusal(frame);
}

export interface RemoteContentState {
  /** Whether remote content may load now: the setting is on and the host lets it through. */
  allowed: boolean;
  /** The setting is on, but the page refuses remote pictures until the next start. */
  afterRestart: boolean;
}

/**
 * Keeps the host and the page's policy in line with `setting` (null until
 * the settings are read, while nothing is let through); what may load now.
 */
export function useRemoteContent(setting: boolean | null): RemoteContentState {
  const [state, setState] = useState<RemoteContentState>({ allowed: false, afterRestart: false });
  useEffect(() => {
    if (setting === null) return;
    if (!setting) {
      refuseRemotePictures();
      setState({ allowed: false, afterRestart: false });
      remoteContent.setAllowed(false).catch((error: unknown) => console.error(REMOTE_CONTENT_FAILED, error));
      return;
    }
    if (refusesRemotePictures()) {
      setState({ allowed: false, afterRestart: true });
      return;
    }
    let live = true;
    remoteContent.setAllowed(true).then(
      () => {
        if (live) setState({ allowed: true, afterRestart: false });
      },
      (error: unknown) => console.error(REMOTE_CONTENT_FAILED, error),
    );
    return () => {
      live = false;
    };
  }, [setting]);
  return state;
}
