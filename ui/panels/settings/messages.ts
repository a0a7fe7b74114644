// Console texts of the settings page and the settings file; none is shown to the user.

export const LOAD_FAILED = "Failed to load settings file:";
export const PARSE_FAILED = "Failed to parse settings file:";
export const SAVE_FAILED = "Failed to save settings:";
export const VALUE_IGNORED = "Ignored settings file value:";
export const VERSION_FAILED = "Failed to get version";

/** Shown in place of the version when the host cannot tell it. */
export const FALLBACK_VERSION = "1.0.0";
