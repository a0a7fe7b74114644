// A call the host refused or could not carry out: its error text, which is
// for people, and a code saying what kind of failure it is, which is for the
// code that acts on it. The codes are the host's (bridgeContract.generated.ts);
// branch on them, never on the text.

import { ERROR_CODES } from "./bridgeContract.generated";

export type ErrorCode = (typeof ERROR_CODES)[number];

export class BridgeError extends Error {
  constructor(
    message: string,
    readonly code: ErrorCode,
  ) {
    super(message);
    this.name = "BridgeError";
  }
}

/** Whether `error` is the host's failure of kind `code`. */
export function hasErrorCode(error: unknown, code: ErrorCode): error is BridgeError {
  return error instanceof BridgeError && error.code === code;
}

/** A reply's code as the page takes it: one of the host's, else "failed". */
export function errorCodeOf(code: unknown): ErrorCode {
  return ERROR_CODES.find((known) => known === code) ?? "failed";
}
