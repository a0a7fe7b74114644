// Pictures and other content from the web in the real app, against a
// logging server on loopback: every form a document may use to reach the
// network stays off it while "Load Remote Images" is off, and pictures load
// while it is on.

import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { PREVIEW_DOC, documentIn, launch, makeHome, sleep } from "./harness.mjs";

// A 3 × 2 red PNG.
const RED_PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAIAAAASFvFNAAAAEElEQVR4nGP4z8AAQQxwFgBB0gX7h/C5SAAAAABJRU5ErkJggg==",
  "base64",
);

const clickTab = (app, name) =>
  app.exec(
    `(name) => [...document.querySelectorAll('[role="tab"]')].find((t) => t.textContent.trim() === name).click()`,
    name,
  );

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
    await app.exec(
      `() => [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Layout & Appearance").click()`,
    );
    await app.waitFor(`() => document.querySelector('[role="switch"][aria-label="Load Remote Images"]')`, {
      message: "the switch",
    });
    await app.exec(`() => document.querySelector('[role="switch"][aria-label="Load Remote Images"]').click()`);
    await app.waitFor(`(v) => localStorage.getItem("quillory-remote-images") === v`, {
      args: [expected],
      message: "the stored setting",
    });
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
      await app.waitFor(`() => document.body.innerText.includes("Shown after Quillory restarts")`, {
        message: "the note under the switch",
      });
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
    [
      "-webkit-image-set()",
      `<div style="background-image:-webkit-image-set('${url("webkit-image-set")}' 1x)">wset</div>`,
    ],
    ["a CSS escape", `<div style="background:url(ht\\74p://${host}/escape.png)">escape</div>`],
    ["cursor", `<div style="cursor:url(${url("cursor")}), auto">cursor</div>`],
    ["border-image", `<div style="border:10px solid;border-image:url(${url("border-image")}) 30 round">border</div>`],
    ["mask", `<div style="mask:url(${url("mask")});-webkit-mask-image:url(${url("webkit-mask")})">mask</div>`],
    ["list-style-image", `<ul style="list-style-image:url(${url("list-style")})"><li>item</li></ul>`],
    ["SVG image href", `<svg width="10" height="10"><image href="${url("svg-href")}" width="10" height="10"/></svg>`],
    [
      "SVG image xlink:href",
      `<svg width="10" height="10" xmlns:xlink="http://www.w3.org/1999/xlink"><image xlink:href="${url("svg-xlink")}" width="10" height="10"/></svg>`,
    ],
    [
      "SVG feImage",
      `<svg width="10" height="10"><filter id="f"><feImage href="${url("fe-image")}"/></filter><rect width="10" height="10" filter="url(#f)"/></svg>`,
    ],
    [
      "an SVG style sheet",
      `<svg width="10" height="10"><style>.svg-styled{background:url(${url("svg-style")})}</style></svg><div class="svg-styled">styled</div>`,
    ],
    ["input type=image", `<input type="image" alt="go" src="${url("input-image")}">`],
    ["table background", `<table background="${url("table-background")}"><tr><td>cell</td></tr></table>`],
    [
      "a diagram label's picture",
      "```mermaid\nflowchart LR\n  A[\"<img src='http://" + host + "/diagram-label.png' width='10'> label\"]\n```",
    ],
    [
      "a diagram's picture node",
      '```mermaid\nflowchart LR\n  B@{ img: "http://' +
        host +
        '/diagram-node.png", label: "node", pos: "t", w: 40, h: 40 }\n```',
    ],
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
