// Where a document becomes too long for the work that grows with all of its
// text: past this many characters the preview waits until it is asked for,
// and the editor leaves the text unhighlighted (the Markdown parser would
// otherwise keep the window busy between key presses), so typing never
// waits for either.

export const LARGE_DOCUMENT_CHARS = 2_000_000;
