import type { DownloadEvent, UpdateInfo } from "../platform/backend";
import { INITIAL_PHASE, isClosable, reduceUpdate, type UpdateAction, type UpdatePhase } from "./updatePhase";

const update: UpdateInfo = {
  rid: 1,
  version: "1.1.0",
  currentVersion: "1.0.3",
  notes: "Faster\nSmaller",
  date: null,
  rawJson: {},
};

const started = (contentLength: number | null): UpdateAction => ({
  type: "downloadEvent",
  event: { event: "Started", data: { contentLength } },
});
const chunk = (chunkLength: number): UpdateAction => ({
  type: "downloadEvent",
  event: { event: "Progress", data: { chunkLength } },
});
const finished: UpdateAction = { type: "downloadEvent", event: { event: "Finished" } as DownloadEvent };

const run = (actions: UpdateAction[], from: UpdatePhase = INITIAL_PHASE) => actions.reduce(reduceUpdate, from);
const downloading = run([{ type: "checked", update }, { type: "downloadStarted" }]);

describe("reduceUpdate", () => {
  it("goes from checking to available, up-to-date or error", () => {
    expect(run([{ type: "checked", update }])).toEqual({
      phase: "available",
      version: "1.1.0",
      notes: "Faster\nSmaller",
    });
    expect(run([{ type: "checked", update: { ...update, notes: null } }])).toMatchObject({ notes: "" });
    expect(run([{ type: "checked", update: null }])).toEqual({ phase: "up-to-date" });
    expect(run([{ type: "failed", message: "offline" }])).toEqual({ phase: "error", message: "offline" });
  });

  it("starts a download at zero with the version, or unknown without one", () => {
    expect(downloading).toEqual({ phase: "downloading", version: "1.1.0", progress: 0, downloaded: 0, total: 0 });
    expect(run([{ type: "downloadStarted" }])).toMatchObject({ version: "unknown" });
  });

  it("counts chunks against the announced size, capped at 100", () => {
    const state = run([started(1000), chunk(250), chunk(250)], downloading);
    expect(state).toMatchObject({ downloaded: 500, total: 1000, progress: 50 });
    expect(run([chunk(600)], state)).toMatchObject({ downloaded: 1100, progress: 100 });
  });

  it("keeps progress at 0 while no size was announced", () => {
    expect(run([started(null), chunk(4096)], downloading)).toMatchObject({ downloaded: 4096, total: 0, progress: 0 });
  });

  it("moves to installing on finish and to ready when the operation resolves", () => {
    const installing = run([started(10), chunk(10), finished], downloading);
    expect(installing).toEqual({ phase: "installing", version: "1.1.0" });
    expect(run([{ type: "installed" }], installing)).toEqual({ phase: "ready", version: "1.1.0" });
    expect(run([{ type: "installed" }], downloading)).toEqual({ phase: "ready", version: "1.1.0" });
  });

  it.each<[string, UpdatePhase]>([
    ["installing", { phase: "installing", version: "1.1.0" }],
    ["error", { phase: "error", message: "The signature verification failed" }],
    ["ready", { phase: "ready", version: "1.1.0" }],
  ])("ignores download events in %s", (_, state) => {
    expect(run([started(5), chunk(5), finished], state)).toBe(state);
  });

  it.each<[UpdatePhase["phase"], boolean]>([
    ["checking", true],
    ["available", true],
    ["up-to-date", true],
    ["downloading", false],
    ["installing", false],
    ["ready", true],
    ["error", true],
  ])("%s closable: %s", (phase, closable) => {
    expect(isClosable({ phase } as UpdatePhase)).toBe(closable);
  });
});
