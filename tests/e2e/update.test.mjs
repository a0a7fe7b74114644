// Updates: "Check for Updates..." against a local HTTPS update server whose
// certificate authority and signing key the test makes; the release is
// installed over a temporary AppImage.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { createInterface } from "node:readline";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, ROOT } from "./harness.mjs";

const CTRL = "\uE009";
const SHIFT = "\uE008";
const ENTER = "\uE007";

const run = (cmd, args) => execFileSync(cmd, args, { stdio: ["ignore", "ignore", "pipe"] });

/** A test authority and a server certificate for 127.0.0.1. */
function makeCertificates(dir) {
  const f = (name) => join(dir, name);
  writeFileSync(
    f("server.ext"),
    "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n",
  );
  const ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"];
  run("openssl", [
    "req",
    "-x509",
    ...ec,
    "-keyout",
    f("ca.key"),
    "-out",
    f("ca.pem"),
    "-days",
    "2",
    "-subj",
    "/CN=Quillory E2E CA",
    "-addext",
    "basicConstraints=critical,CA:TRUE",
    "-addext",
    "keyUsage=critical,keyCertSign,cRLSign",
  ]);
  run("openssl", ["req", ...ec, "-keyout", f("server.key"), "-out", f("server.csr"), "-subj", "/CN=127.0.0.1"]);
  run("openssl", [
    "x509",
    "-req",
    "-in",
    f("server.csr"),
    "-CA",
    f("ca.pem"),
    "-CAkey",
    f("ca.key"),
    "-CAcreateserial",
    "-out",
    f("server.pem"),
    "-days",
    "2",
    "-extfile",
    f("server.ext"),
  ]);
  return { ca: f("ca.pem"), cert: f("server.pem"), key: f("server.key") };
}

/** Starts the updater tests' HTTPS server on `root`; resolves with it and its port. */
async function startServer(root, certs, log) {
  const script = join(ROOT, "src", "updater", "testdata", "https_server.py");
  const server = spawn(
    "/usr/bin/python3",
    [script, "--root", root, "--cert", certs.cert, "--key", certs.key, "--log", log],
    {
      stdio: ["ignore", "pipe", "inherit"],
    },
  );
  const line = await new Promise((resolve, reject) => {
    createInterface({ input: server.stdout }).once("line", resolve);
    server.once("exit", () => reject(new Error("the update server did not start")));
  });
  return { server, port: Number(line) };
}

test("Check for Updates... finds, downloads and installs a signed release", async () => {
  const dir = mkdtempSync(join(tmpdir(), "quillory-e2e-update-"));
  const served = join(dir, "served");
  const apps = join(dir, "apps");
  mkdirSync(served);
  mkdirSync(apps);
  const certs = makeCertificates(dir);

  run("minisign", ["-G", "-W", "-f", "-p", join(dir, "key.pub"), "-s", join(dir, "key.sec")]);
  const publicKey = readFileSync(join(dir, "key.pub")).toString("base64");

  // The "new release", a few megabytes so the download reports progress many times.
  const image = `#!/bin/sh\nexit 0\n#${"x".repeat(6 * 1024 * 1024)}\n`;
  const pkg = join(served, "Quillory_2.0.0_amd64.AppImage");
  writeFileSync(pkg, image);
  run("minisign", ["-S", "-s", join(dir, "key.sec"), "-m", pkg, "-x", `${pkg}.minisig`, "-t", "Quillory 2.0.0"]);

  const appimage = join(apps, "Quillory.AppImage");
  writeFileSync(appimage, "#!/bin/sh\nexit 0\n");
  chmodSync(appimage, 0o755);

  const { server, port } = await startServer(served, certs, join(dir, "requests.log"));
  writeFileSync(
    join(served, "update.json"),
    JSON.stringify({
      version: "v2.0.0",
      notes: "Faster start\nSmaller package",
      pub_date: "2025-06-01T10:00:00Z",
      // Served in paced pieces, so the bar is drawn on its way however fast the machine.
      url: `https://127.0.0.1:${port}/slow/Quillory_2.0.0_amd64.AppImage`,
      signature: readFileSync(`${pkg}.minisig`).toString("base64"),
    }),
  );

  const app = await launch({
    env: {
      SSL_CERT_FILE: certs.ca,
      APPIMAGE: appimage,
      QUILLORY_TEST_UPDATE_ENDPOINT: `https://127.0.0.1:${port}/update.json`,
      QUILLORY_TEST_UPDATE_PUBKEY: publicKey,
    },
  });
  try {
    await app.chord([CTRL, SHIFT, "p"]);
    await app.waitFor(`() => document.activeElement?.placeholder === "Type a command or search..."`, {
      message: "the palette",
    });
    await app.type("Check for Updates");
    await app.keys([ENTER]);

    await app.waitFor(`() => document.body.innerText.includes("Version 2.0.0 available")`, {
      message: "the found release",
      timeout: 20000,
    });
    const notes = await app.exec(`() => document.querySelector('[data-testid="update-notes"]').innerText`);
    assert.equal(notes, "Faster start\nSmaller package");

    // Every width the bar takes on the way.
    await app.exec(`() => {
      window.__barWidths = [];
      new MutationObserver(() => {
        const bar = document.querySelector('[data-testid="update-progress-bar"]');
        if (bar && window.__barWidths.at(-1) !== bar.style.width) window.__barWidths.push(bar.style.width);
      }).observe(document.body, { subtree: true, childList: true, attributes: true });
    }`);
    await app.exec(
      `() => [...document.querySelectorAll("button")].find((b) => b.textContent === "Download & Install").click()`,
    );
    await app.waitFor(`() => document.body.innerText.includes("Update ready!")`, {
      message: "the installed update",
      timeout: 60000,
    });
    assert.ok(
      await app.exec(`() => document.body.innerText.includes("Quillory v2.0.0 has been installed. Restart to apply.")`),
    );

    const widths = await app.exec(`() => window.__barWidths`);
    const percents = widths.map((w) => parseFloat(w));
    assert.equal(widths[0], "1%", `the bar starts at 1% (${widths.join(" ")})`);
    assert.ok(
      percents.some((p) => p > 1 && p < 100),
      `the bar moves through the middle (${widths.join(" ")})`,
    );
    assert.deepEqual(
      [...percents].sort((a, b) => a - b),
      percents,
      "the bar only grows",
    );
    assert.equal(readFileSync(appimage, "utf8"), image, "the AppImage was replaced");
    const accepts = readFileSync(join(dir, "requests.log"), "utf8")
      .trim()
      .split("\n")
      .map((l) => JSON.parse(l));
    assert.ok(accepts.some((r) => r.path === "/update.json" && r.accept === "application/json"));
    assert.ok(accepts.some((r) => r.path.endsWith(".AppImage") && r.accept === "application/octet-stream"));
    assert.ok(
      await app.exec(`() => [...document.querySelectorAll("button")].some((b) => b.textContent === "Restart Now")`),
    );
  } finally {
    await app.quit();
    server.kill();
  }
});

test("a release whose signature does not verify ends in Update failed and installs nothing", async () => {
  const dir = mkdtempSync(join(tmpdir(), "quillory-e2e-update-"));
  const served = join(dir, "served");
  mkdirSync(served);
  const certs = makeCertificates(dir);
  run("minisign", ["-G", "-W", "-f", "-p", join(dir, "key.pub"), "-s", join(dir, "key.sec")]);
  const publicKey = readFileSync(join(dir, "key.pub")).toString("base64");

  const pkg = join(served, "Quillory.AppImage");
  writeFileSync(join(dir, "signed"), "what was signed");
  run("minisign", ["-S", "-s", join(dir, "key.sec"), "-m", join(dir, "signed"), "-x", join(dir, "signed.minisig")]);
  writeFileSync(pkg, "something else");
  const appimage = join(dir, "Quillory.AppImage");
  writeFileSync(appimage, "old image");
  chmodSync(appimage, 0o755);

  const { server, port } = await startServer(served, certs, join(dir, "requests.log"));
  writeFileSync(
    join(served, "update.json"),
    JSON.stringify({
      version: "2.0.0",
      url: `https://127.0.0.1:${port}/Quillory.AppImage`,
      signature: readFileSync(join(dir, "signed.minisig")).toString("base64"),
    }),
  );
  const app = await launch({
    env: {
      SSL_CERT_FILE: certs.ca,
      APPIMAGE: appimage,
      QUILLORY_TEST_UPDATE_ENDPOINT: `https://127.0.0.1:${port}/update.json`,
      QUILLORY_TEST_UPDATE_PUBKEY: publicKey,
    },
  });
  try {
    // The silent check raises the home screen's button, which opens the dialog.
    await app.waitFor(
      `() => [...document.querySelectorAll("button")].some((b) => b.textContent === "Update Available")`,
      {
        message: "the Update Available button",
        timeout: 20000,
      },
    );
    await app.exec(
      `() => [...document.querySelectorAll("button")].find((b) => b.textContent === "Update Available").click()`,
    );
    await app.waitFor(`() => document.body.innerText.includes("Version 2.0.0 available")`, {
      message: "the found release",
    });
    await app.exec(
      `() => [...document.querySelectorAll("button")].find((b) => b.textContent === "Download & Install").click()`,
    );
    await app.waitFor(`() => document.body.innerText.includes("Update failed")`, {
      message: "the failure",
      timeout: 30000,
    });
    assert.equal(
      await app.exec(`() => document.querySelector('[data-testid="update-error"]').innerText`),
      "The signature verification failed",
    );
    assert.equal(readFileSync(appimage, "utf8"), "old image");
  } finally {
    await app.quit();
    server.kill();
  }
});
