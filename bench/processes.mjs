// Memory of a program and every process it started (WebKit's web and
// network processes), read from /proc.
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { ROOT } from "../tests/e2e/harness.mjs";

function descendants(pid) {
  const all = [pid];
  for (let i = 0; i < all.length; i++) {
    for (const entry of readdirSync("/proc")) {
      if (!/^\d+$/.test(entry)) continue;
      try {
        const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
        const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
        if (ppid === all[i]) all.push(Number(entry));
      } catch {
        // the process ended
      }
    }
  }
  return all;
}

/** Total proportional set size of `pid` and its descendants, in MiB. */
export function pssMiB(pid) {
  let kb = 0;
  for (const p of descendants(pid)) {
    try {
      const m = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${p}/smaps_rollup`, "utf8"));
      if (m) kb += Number(m[1]);
    } catch {
      // the process ended
    }
  }
  return kb / 1024;
}

/** Builds the bare WebKitGTK window used as the yardstick and returns its path. */
export function buildBareWindow() {
  const binary = join(ROOT, "build", "bench-bare-window");
  execFileSync("sh", [
    "-c",
    `cc -O2 -o ${binary} ${join(ROOT, "bench", "bare_window.c")} $(pkg-config --cflags --libs webkit2gtk-4.1)`,
  ]);
  return binary;
}
