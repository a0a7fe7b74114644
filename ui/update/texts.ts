// Every text the update flow shows or logs, one definition each.

export const UPDATE_TEXT = {
  title: "Software Update",
  checking: "Checking for updates...",
  upToDateTitle: "You're up to date",
  upToDateBody: "Quillory is running the latest version.",
  availableBody: "A new version of Quillory is ready to install.",
  startingDownload: "Starting download...",
  preparing: "Preparing...",
  dontClose: " — Please don't close the app",
  installingBody: "This will only take a moment...",
  readyTitle: "Update ready!",
  failedTitle: "Update failed",
  reportBefore: "If this keeps happening, please",
  reportLink: "report it here",
  close: "Close",
  later: "Later",
  downloadAndInstall: "Download & Install",
  restartNow: "Restart Now",
  closeLabel: "Close dialog",
  unknownVersion: "unknown",
  restartFailed: "Restart failed: ",
  silentCheckFailed: "Update check failed:",
} as const;

export const availableTitle = (version: string) => `Version ${version} available`;
export const downloadingTitle = (version: string) => `Downloading v${version}`;
export const installingTitle = (version: string) => `Installing v${version}`;
export const readyBody = (version: string) => `Quillory v${version} has been installed. Restart to apply.`;
