// Names of the DOM events that carry the bridge's traffic. The host's relay
// script uses the same names.
export const BRIDGE_REQUEST = "quillory-bridge-request";
export const BRIDGE_REPLY = "quillory-bridge-reply";
export const BRIDGE_EVENT = "quillory-bridge-event";
