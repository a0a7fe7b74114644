// The preview of a real document in the real app: its pictures beside it
// (and nothing else through the picture scheme), its links (anchors, sibling
// notes, other files) without the page ever reloading, its styles kept away
// from the interface, and remote pictures only when the setting allows.

import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { execFileSync, spawn } from "node:child_process";
import { createServer } from "node:http";
import { join } from "node:path";
import { PREVIEW_DOC, documentIn, launch, makeHome, sleep } from "./harness.mjs";
import { dropFile } from "./documents.mjs";

// A 3 × 2 red PNG.
const RED_PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAIAAAASFvFNAAAAEElEQVR4nGP4z8AAQQxwFgBB0gX7h/C5SAAAAABJRU5ErkJggg==",
  "base64",
);
const SVG = '<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20" fill="blue"/></svg>\n';

/** Loads `address` as a picture in the page: its natural width, or "error". */
const loadPicture = (app, address) =>
  app.execAsync(
    `(address) => new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve(img.naturalWidth);
      img.onerror = () => resolve("error");
      img.src = address;
    })`,
    address,
  );

const pictureAddress = (path) => `local-image://localhost${path.split("/").map(encodeURIComponent).join("/")}`;

test("pictures beside the document, absolute and as file: load; the picture scheme answers nothing else", async () => {
  const home = makeHome();
  mkdirSync(join(home.work, "img"));
  writeFileSync(join(home.work, "img", "red.png"), RED_PNG);
  writeFileSync(join(home.root, "elsewhere.png"), RED_PNG);
  writeFileSync(join(home.work, "drawing.svg"), SVG);
  const secret = join(home.work, "secret.png");
  writeFileSync(secret, "password=hunter2\n");
  const doc = documentIn(
    home,
    "notes.md",
    `# Pictures\n\n![relative](img/red.png)\n\n![absolute](${join(home.root, "elsewhere.png")})\n\n` +
      `![file](file://${join(home.work, "drawing.svg")})\n\n![missing](img/none.png)\n`,
  );
  const app = await launch({ home, args: [doc] });
  try {
    const widths = await app.waitFor(
      `() => {
        const imgs = [...(${PREVIEW_DOC}?.querySelectorAll("img") ?? [])];
        if (imgs.length !== 4 || !imgs.slice(0, 3).every((i) => i.complete && i.naturalWidth > 0)) return null;
        return imgs.map((i) => [i.alt, i.naturalWidth]);
      }`,
      { message: "the pictures", timeout: 20000 },
    );
    assert.deepEqual(widths, [["relative", 3], ["absolute", 3], ["file", 40], ["missing", 0]]);

    assert.equal(await loadPicture(app, pictureAddress(join(home.work, "img", "red.png"))), 3);
    for (const path of [secret, "/etc/passwd", "/dev/zero", home.work, join(home.work, "notes.md")]) {
      assert.equal(await loadPicture(app, pictureAddress(path)), "error", path);
    }
    // The page cannot read the scheme's answers either.
    const read = await app.execAsync(
      `(address) => fetch(address).then((r) => r.text(), (e) => "refused")`,
      pictureAddress(join(home.work, "img", "red.png")),
    );
    assert.equal(read, "refused");
  } finally {
    await app.quit();
  }
});

/** A home whose folder opener logs what it is asked to show. */
function homeWithLoggingOpener() {
  const home = makeHome();
  const log = join(home.root, "opened.log");
  const opener = join(home.root, "test-opener.sh");
  writeFileSync(log, "");
  writeFileSync(opener, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`, { mode: 0o755 });
  mkdirSync(join(home.data, "applications"), { recursive: true });
  writeFileSync(
    join(home.data, "applications", "quillory-test-opener.desktop"),
    ["[Desktop Entry]", "Type=Application", "Name=Test Opener", `Exec=${opener} %u`, "MimeType=inode/directory;", ""].join("\n"),
  );
  writeFileSync(join(home.config, "mimeapps.list"), ["[Default Applications]", "inode/directory=quillory-test-opener.desktop", ""].join("\n"));
  const dialogs = join(home.root, "dialogs.json");
  const dialogLog = join(home.root, "dialogs.log");
  writeFileSync(dialogs, JSON.stringify([{ dialog: "message", answer: null }]));
  writeFileSync(dialogLog, "");
  return {
    home,
    env: {
      DBUS_SESSION_BUS_ADDRESS: "unix:path=/nonexistent",
      QUILLORY_TEST_DIALOG_RESPONSES: dialogs,
      QUILLORY_TEST_DIALOG_LOG: dialogLog,
    },
    opened: () => readFileSync(log, "utf8").split("\n").filter(Boolean),
    asked: () => readFileSync(dialogLog, "utf8").split("\n").filter(Boolean).map((line) => JSON.parse(line)),
  };
}

async function until(check, message, timeout = 10000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const value = await check();
    if (value) return value;
    await sleep(50);
  }
  assert.fail(`timed out waiting for ${message}`);
}

const clickLink = (app, href) =>
  app.exec(`(href) => ${PREVIEW_DOC}.querySelector('a[href="' + href + '"]').click()`, href);

const clickTab = (app, name) =>
  app.exec(`(name) => [...document.querySelectorAll('[role="tab"]')].find((t) => t.textContent.trim() === name).click()`, name);

const activeTab = (app) =>
  app.exec(`() => document.querySelector('[role="tab"][aria-selected="true"]')?.textContent.trim()`);

/** Where the preview shows the element with `id`: its distance from the pane's top. */
const offsetOf = (app, id) =>
  app.exec(
    `(id) => {
      const el = ${PREVIEW_DOC}?.getRootNode().getElementById(id);
      const pane = document.querySelector('[data-testid="preview"]');
      return el && pane ? Math.round(el.getBoundingClientRect().top - pane.getBoundingClientRect().top) : null;
    }`,
    id,
  );

test("links: an anchor scrolls, a sibling note opens in a tab at its anchor with the caret on it, a missing one is reported, other files are shown in their folder; the page never reloads", async () => {
  const { home, env, opened, asked } = homeWithLoggingOpener();
  const filler = Array.from({ length: 80 }, (_, i) => `Paragraph ${i} of the filler.`).join("\n\n");
  writeFileSync(join(home.work, "other.md"), `# Other\n\n${filler}\n\n## Part Two\n\n${filler}\n`);
  writeFileSync(join(home.work, "data.csv"), "a,b\n");
  const doc = documentIn(
    home,
    "notes.md",
    `# Notes\n\n[Jump](#tables) [Other](other.md#part-two) [Missing](missing.md) [Data](data.csv)\n\n${filler}\n\n## Tables\n\n${filler}\n`,
  );
  const app = await launch({ home, args: [doc], env });
  try {
    await app.waitFor(`() => ${PREVIEW_DOC}?.querySelector("#tables")`, { message: "the heading ids", timeout: 20000 });
    await app.exec(`() => { window.__sameLoad = true; }`);

    await clickLink(app, "#tables");
    await app.waitFor(`() => document.querySelector('[data-testid="preview"]').scrollTop > 0`, { message: "the preview to scroll" });
    assert.ok(Math.abs(await offsetOf(app, "tables")) < 80, "the heading at the top of the pane");

    await clickLink(app, "other.md#part-two");
    await until(async () => (await activeTab(app)) === "other.md", "the other note's tab");
    await app.waitFor(
      `() => { const el = ${PREVIEW_DOC}?.getRootNode().getElementById("part-two"); const pane = document.querySelector('[data-testid="preview"]');
        return el && Math.abs(el.getBoundingClientRect().top - pane.getBoundingClientRect().top) < 80; }`,
      { message: "the other note's preview at its anchor", timeout: 20000 },
    );
    // The caret is on that heading, so typing goes where the user is looking.
    await app.waitFor(
      `() => { const node = getSelection().anchorNode; const el = node?.nodeType === 1 ? node : node?.parentElement;
        return el?.closest(".cm-line")?.textContent === "## Part Two"; }`,
      { message: "the caret on the other note's heading" },
    );

    await clickTab(app, "notes.md");
    await app.waitFor(`() => ${PREVIEW_DOC}?.querySelector('a[href="missing.md"]')`, { message: "the notes preview" });
    await clickLink(app, "missing.md");
    const message = await until(() => asked().find((d) => d.dialog === "message"), "the message");
    assert.equal(message.title, "Quillory - Cannot Open File");

    await clickLink(app, "data.csv");
    await until(() => opened().length > 0, "the folder to be shown");
    assert.deepEqual(opened(), [home.work]);

    assert.equal(await app.exec(`() => window.__sameLoad === true && location.href`), "app://localhost/index.html");
    assert.deepEqual(
      await app.exec(`() => [...document.querySelectorAll('[role="tab"]')].map((t) => t.textContent.trim()).filter((n) => n.endsWith(".md"))`),
      ["notes.md", "other.md"],
    );
  } finally {
    await app.quit();
  }
});

test("a document's style sheet stays inside the preview", async () => {
  const home = makeHome();
  const doc = documentIn(
    home,
    "styled.md",
    "# Styled\n\n<svg width=1 height=1><style>.cm-editor{visibility:hidden!important} #root{outline:7px solid red!important} h1{color:rgb(1, 2, 3)!important}</style></svg>\n",
  );
  const app = await launch({ home, args: [doc] });
  try {
    await app.waitFor(`() => ${PREVIEW_DOC}?.querySelector("svg style")`, { message: "the document's style" });
    const seen = await app.exec(`() => ({
      editor: getComputedStyle(document.querySelector(".cm-editor")).visibility,
      outline: getComputedStyle(document.getElementById("root")).outlineStyle,
      heading: getComputedStyle(${PREVIEW_DOC}.querySelector("h1")).color,
    })`);
    assert.deepEqual(seen, { editor: "visible", outline: "none", heading: "rgb(1, 2, 3)" });

    // The sample documents are served beside the interface.
    const samples = await app.execAsync(`() => Promise.all(["/welcome.md", "/features_test.md"].map((p) => fetch(p).then((r) => r.text())))`);
    assert.match(samples[0], /^# Welcome to Quillory\n/);
    assert.match(samples[1], /# Features test\n/);
  } finally {
    await app.quit();
  }
});

test("a drawn diagram, in a shadow root of its own, is laid out as in the document itself, its labels as they were measured", async () => {
  const diagram = ["```mermaid", "graph TD; Start[A long first label]-->B{Choice}; B-->|yes| C[Done]", "```"];
  const doc = documentIn(
    makeHome(),
    "diagrams.md",
    ["# Diagrams", "", ...diagram, "", "- Listed:", "", ...diagram.map((line) => `  ${line}`), "", "> Quoted:", ">", ...diagram.map((line) => `> ${line}`), ""].join("\n"),
  );
  const app = await launch({ args: [doc] });
  try {
    await app.waitFor(`() => [...(${PREVIEW_DOC}?.querySelectorAll(".mermaid-rendered") ?? [])].filter((f) => f.shadowRoot?.querySelector("svg")).length === 3`, {
      message: "the three drawn diagrams",
      timeout: 30000,
    });
    // Each drawing is copied without its enclosure next to it (its style
    // sheet is scoped to its id, which the copy shares), and every box of
    // both, relative to its frame, is read; so is each label's width beside
    // the width the diagram library measured for it.
    const diagrams = await app.exec(`() => {
      const boxesIn = (frame, root) => {
        const origin = frame.getBoundingClientRect();
        const at = (e) => { const r = e.getBoundingClientRect(); return [r.left - origin.left, r.top - origin.top, r.width, r.height].map((v) => Math.round(v * 10) / 10).join(" "); };
        return [at(frame), ...[...root.querySelectorAll("svg, g.node, foreignObject *, text, path")].map((e) => e.localName + " " + at(e))];
      };
      return [...${PREVIEW_DOC}.querySelectorAll(".mermaid-rendered")].map((frame) => {
        const copy = frame.cloneNode(false);
        copy.innerHTML = frame.shadowRoot.lastElementChild.innerHTML;
        frame.after(copy);
        const result = {
          enclosed: boxesIn(frame, frame.shadowRoot),
          plain: boxesIn(copy, copy),
          labels: [...frame.shadowRoot.querySelectorAll("foreignObject")].map((f) => [Math.round(f.firstElementChild.getBoundingClientRect().width), Math.round(Number(f.getAttribute("width")))]),
        };
        copy.remove();
        return result;
      });
    }`);
    assert.equal(diagrams.length, 3);
    for (const { enclosed, labels } of diagrams) {
      assert.ok(enclosed.length > 5, "the drawing has nodes and labels");
      for (const [width, measured] of labels) assert.equal(width, measured, "a label is as wide as the diagram library measured it");
    }
    // At the top and in a list the enclosure changes nothing. In a quote the
    // document's quotation marks no longer reach into the labels.
    assert.deepEqual(diagrams[0].enclosed, diagrams[0].plain);
    assert.deepEqual(diagrams[1].enclosed, diagrams[1].plain);
  } finally {
    await app.quit();
  }
});

test("remote pictures load only while the setting allows them", async () => {
  const requests = [];
  const server = createServer((req, res) => {
    requests.push(req.url);
    res.writeHead(200, { "content-type": "image/png" });
    res.end(RED_PNG);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const base = `http://127.0.0.1:${server.address().port}`;
  const home = makeHome();
  const doc = documentIn(
    home,
    "remote.md",
    `# Remote\n\n![Badge](${base}/img.png)\n\n<img src="local.png" srcset="${base}/srcset.png 2x" alt="set">\n\n` +
      `<div style="background:url(${base}/css.png)">styled</div>\n\n<svg width="10" height="10"><image href="${base}/svg.png" width="10" height="10"/></svg>\n\n` +
      `<video poster="${base}/poster.png"></video>\n`,
  );
  const flipRemoteImages = async (app, expected) => {
    await app.chord(["\uE009", ","]);
    await app.waitFor(`() => document.body.innerText.includes("Configuration")`, { message: "the settings page" });
    await app.exec(`() => [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Layout & Appearance").click()`);
    await app.waitFor(`() => document.querySelector('[role="switch"][aria-label="Load Remote Images"]')`, { message: "the switch" });
    await app.exec(`() => document.querySelector('[role="switch"][aria-label="Load Remote Images"]').click()`);
    await app.waitFor(`(v) => localStorage.getItem("quillory-remote-images") === v`, { args: [expected], message: "the stored setting" });
  };
  try {
    // The user turns remote pictures off.
    let app = await launch({ home });
    try {
      await flipRemoteImages(app, "false");
    } finally {
      await app.quit();
    }

    // Off: opening and editing the document reaches no address.
    app = await launch({ home, args: [doc] });
    try {
      await app.waitFor(`() => ${PREVIEW_DOC}?.querySelector(".blocked-image")`, { message: "the blocked picture" });
      assert.equal(await app.exec(`() => ${PREVIEW_DOC}.querySelector(".blocked-image").textContent`), "Badge");
      await app.type("\uE007more text", ".cm-content");
      await app.waitFor(`() => ${PREVIEW_DOC}?.textContent.includes("more text")`, { message: "the edited preview" });
      await sleep(1500);
      assert.deepEqual(requests, []);

      // On again: the page refused them by its own policy, which only a
      // new start lifts; the switch says so.
      await flipRemoteImages(app, "true");
      await app.waitFor(`() => document.body.innerText.includes("Shown after Quillory restarts")`, { message: "the note under the switch" });
      await clickTab(app, "remote.md");
      await sleep(1500);
      assert.deepEqual(requests, []);
    } finally {
      await app.quit();
    }

    // After the restart the document's pictures are fetched.
    app = await launch({ home, args: [doc] });
    try {
      await app.waitFor(
        `() => [...(${PREVIEW_DOC}?.querySelectorAll("img") ?? [])].some((i) => i.alt === "Badge" && i.naturalWidth === 3)`,
        { message: "the remote picture", timeout: 20000 },
      );
      assert.ok(requests.includes("/img.png"));
    } finally {
      await app.quit();
    }
  } finally {
    server.close();
  }
});

/** Every way a document found to ask for something from the network, each at a path of its own on `host`. */
function remoteForms(host) {
  const url = (name) => `http:${host}/${name}.png`;
  return [
    ["srcset without slashes", `<img alt="a" srcset="${url("srcset-bare")} 2x">`],
    ["srcset with backslashes", `<img alt="b" srcset="http:\\\\${host}\\srcset-backslash.png 2x">`],
    ["a video's poster", `<video poster="http://${host}/poster.png"></video>`],
    ["style url()", `<div style="background:url(${url("style-url")})">style</div>`],
    ["image-set()", `<div style="background-image:image-set('${url("image-set")}' 1x)">set</div>`],
    ["-webkit-image-set()", `<div style="background-image:-webkit-image-set('${url("webkit-image-set")}' 1x)">wset</div>`],
    ["a CSS escape", `<div style="background:url(ht\\74p://${host}/escape.png)">escape</div>`],
    ["cursor", `<div style="cursor:url(${url("cursor")}), auto">cursor</div>`],
    ["border-image", `<div style="border:10px solid;border-image:url(${url("border-image")}) 30 round">border</div>`],
    ["mask", `<div style="mask:url(${url("mask")});-webkit-mask-image:url(${url("webkit-mask")})">mask</div>`],
    ["list-style-image", `<ul style="list-style-image:url(${url("list-style")})"><li>item</li></ul>`],
    ["SVG image href", `<svg width="10" height="10"><image href="${url("svg-href")}" width="10" height="10"/></svg>`],
    ["SVG image xlink:href", `<svg width="10" height="10" xmlns:xlink="http://www.w3.org/1999/xlink"><image xlink:href="${url("svg-xlink")}" width="10" height="10"/></svg>`],
    ["SVG feImage", `<svg width="10" height="10"><filter id="f"><feImage href="${url("fe-image")}"/></filter><rect width="10" height="10" filter="url(#f)"/></svg>`],
    ["an SVG style sheet", `<svg width="10" height="10"><style>.svg-styled{background:url(${url("svg-style")})}</style></svg><div class="svg-styled">styled</div>`],
    ["input type=image", `<input type="image" alt="go" src="${url("input-image")}">`],
    ["table background", `<table background="${url("table-background")}"><tr><td>cell</td></tr></table>`],
    ["a diagram label's picture", "```mermaid\nflowchart LR\n  A[\"<img src='http://" + host + "/diagram-label.png' width='10'> label\"]\n```"],
    ["a diagram's picture node", "```mermaid\nflowchart LR\n  B@{ img: \"http://" + host + "/diagram-node.png\", label: \"node\", pos: \"t\", w: 40, h: 40 }\n```"],
  ];
}

test("with remote pictures off nothing in a document reaches the network; on, a picture does", async () => {
  const requests = [];
  const server = createServer((req, res) => {
    requests.push(req.url);
    res.writeHead(200, { "content-type": "image/png" });
    res.end(RED_PNG);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const host = `127.0.0.1:${server.address().port}`;
  const home = makeHome();
  const forms = remoteForms(host);
  const doc = documentIn(
    home,
    "forms.md",
    `# Forms\n\n${forms.map(([name, markup]) => `${name}:\n\n${markup}\n`).join("\n")}\n![plain](http://${host}/plain.png)\n\nThe end.\n`,
  );
  const settingsFile = join(home.data, "app.quillory", "settings.json");
  mkdirSync(join(home.data, "app.quillory"), { recursive: true });
  try {
    writeFileSync(settingsFile, JSON.stringify({ loadRemoteImages: false }));
    let app = await launch({ home, args: [doc] });
    try {
      // Both diagrams drawn, or given up: a picture node that cannot have its picture is not drawn.
      await app.waitFor(
        `() => { const doc = ${PREVIEW_DOC};
          return doc?.textContent.includes("The end.") &&
            doc.querySelectorAll(".mermaid-rendered, pre code.language-mermaid > div").length === 2; }`,
        { message: "the document with its diagrams", timeout: 30000 },
      );
      await sleep(2000);
      assert.deepEqual(requests, [], "no form reached the server");
    } finally {
      await app.quit();
    }

    writeFileSync(settingsFile, JSON.stringify({ loadRemoteImages: true }));
    app = await launch({ home, args: [doc] });
    try {
      await app.waitFor(
        `() => [...(${PREVIEW_DOC}?.querySelectorAll("img") ?? [])].some((i) => i.alt === "plain" && i.naturalWidth === 3)`,
        { message: "the remote picture", timeout: 20000 },
      );
      assert.ok(requests.includes("/plain.png"), `requests: ${requests}`);
    } finally {
      await app.quit();
    }
  } finally {
    server.close();
  }
});

test("a picture pasted into the editor lands in assets beside the document and in the text", async () => {
  const home = makeHome();
  const doc = documentIn(home, "pasted.md", "# Pasted\n\n");
  mkdirSync(join(home.work, "assets"));
  const picture = join(home.root, "clip.png");
  writeFileSync(picture, RED_PNG);
  const app = await launch({ home, args: [doc] });
  // The clipboard's owner stays until another takes it; it is stopped at the end.
  const clipboard = spawn("xclip", ["-selection", "clipboard", "-t", "image/png", "-i", picture, "-quiet"], { stdio: "ignore" });
  try {
    await sleep(300);
    await app.click(".cm-content");
    await app.chord(["\uE009", "\uE010"]);
    await app.chord(["\uE009", "v"]);
    const text = await app.waitFor(
      `() => { const text = document.querySelector(".cm-content")?.cmTile?.root?.view?.state.doc.toString();
        return text && text.includes("![](assets/") ? text : null; }`,
      { message: "the picture's Markdown", timeout: 15000 },
    );
    const [, name] = /!\[\]\(assets\/(image-\d{8}-\d{6}\.png)\)/.exec(text);
    // The picture is written as it was copied.
    assert.deepEqual(readFileSync(join(home.work, "assets", name)), RED_PNG);
    await app.waitFor(`() => [...(${PREVIEW_DOC}?.querySelectorAll("img") ?? [])].some((i) => i.naturalWidth === 3)`, {
      message: "the pasted picture in the preview",
      timeout: 15000,
    });
  } finally {
    clipboard.kill();
    await app.quit();
  }
});

/** A PNG file of `width` × `height` pixels of noise, stored without compression: megabytes of real picture. */
function noisePng(path, width, height) {
  const script = `
import os, struct, sys, zlib
w, h = ${width}, ${height}
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = b"".join(b"\\0" + os.urandom(w * 3) for _ in range(h))
with open(sys.argv[1], "wb") as f:
    f.write(b"\\x89PNG\\r\\n\\x1a\\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(rows, 0)) + chunk(b"IEND", b""))
`;
  execFileSync("python3", ["-c", script, path]);
}

test("a picture with more pixels than can be shown stands as a placeholder naming its size", async () => {
  const home = makeHome();
  // 20,000 × 20,000 pixels by its header, a few bytes on disk.
  execFileSync("python3", [
    "-c",
    `import struct, sys, zlib
def chunk(kind, data): return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
open(sys.argv[1], "wb").write(b"\\x89PNG\\r\\n\\x1a\\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 20000, 20000, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(bytes(60001 * 4))) + chunk(b"IEND", b""))`,
    join(home.work, "bomb.png"),
  ]);
  writeFileSync(join(home.work, "red.png"), RED_PNG);
  const doc = documentIn(home, "bomb.md", "# Bomb\n\n![bomb](bomb.png)\n\n![red](red.png)\n");
  const app = await launch({ home, args: [doc] });
  try {
    const sizes = await app.waitFor(
      `() => { const images = [...(${PREVIEW_DOC}?.querySelectorAll("img") ?? [])];
        return images.length === 2 && images.every((i) => i.complete && i.naturalWidth > 0)
          ? images.map((i) => [i.alt, i.naturalWidth, i.naturalHeight]) : null; }`,
      { message: "both pictures", timeout: 20000 },
    );
    assert.deepEqual(sizes, [["bomb", 480, 96], ["red", 3, 2]]);
  } finally {
    await app.quit();
  }
});

test("a pasted or dropped picture that cannot be saved is named with the reason and inserts nothing", async (t) => {
  const withoutFolder = (home, picture) => {
    writeFileSync(join(home.work, "assets"), "not a folder\n");
    writeFileSync(picture, RED_PNG);
  };
  const huge = (home, picture) => {
    mkdirSync(join(home.work, "assets"));
    noisePng(picture, 5000, 5000);
  };
  const NOT_A_FOLDER = /^The picture could not be saved: Not a directory \(os error 20\)$/;
  const TOO_BIG = /^The picture could not be saved: it takes 72 MB, more than the 64 MB a picture may take$/;
  const cases = [
    { name: "pasted, assets is a file", given: "paste", prepare: withoutFolder, message: NOT_A_FOLDER },
    { name: "pasted, a picture of 75 MB", given: "paste", prepare: huge, message: TOO_BIG },
    { name: "dropped, assets is a file", given: "drop", prepare: withoutFolder, message: NOT_A_FOLDER },
    { name: "dropped, a picture of 75 MB", given: "drop", prepare: huge, message: TOO_BIG },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const { home, env, asked } = homeWithLoggingOpener();
      const doc = documentIn(home, "pasted.md", "# Pasted\n\n");
      const picture = join(home.root, "clip.png");
      c.prepare(home, picture);
      const app = await launch({ home, args: [doc], env });
      const clipboard =
        c.given === "paste" ? spawn("xclip", ["-selection", "clipboard", "-t", "image/png", "-i", picture, "-quiet"], { stdio: "ignore" }) : null;
      try {
        await sleep(300);
        await app.click(".cm-content");
        await app.chord(["\uE009", "\uE010"]);
        if (clipboard) await app.chord(["\uE009", "v"]);
        else await dropFile(app, picture);
        const message = await until(() => asked().find((d) => d.dialog === "message"), "the message", 60000);
        assert.match(message.message, c.message);
        // The window goes on meanwhile, and the text holds no picture.
        await app.type("typed", ".cm-content");
        const text = await app.waitFor(
          `() => { const text = document.querySelector(".cm-content")?.cmTile?.root?.view?.state.doc.toString();
            return text?.includes("typed") ? text : null; }`,
          { message: "the typed text" },
        );
        assert.doesNotMatch(text, /!\[/);
        if (c.prepare === huge) assert.deepEqual(readdirSync(join(home.work, "assets")), []);
      } finally {
        clipboard?.kill();
        await app.quit();
      }
    });
  }
});
