// The page in Firefox (Debian: firefox-esr), headless, driven over WebDriver
// BiDi, the protocol Firefox itself serves (playwright drives only its own
// builds of Firefox): the example, a cut one and one with a bad mark,
// each dropped on the page as a user drops a file, with both listings;
// the report shown and what the save buttons hand the browser compared
// byte for byte with the native run's, the tables' row counts and the map's
// stop checked against the document. Any console error or warning and any
// request beyond the page itself (but data: and blob: URLs, which never
// reach the network) fails it.
//   FIREFOX=/usr/bin/firefox-esr LMREPORT_PAGE=lmreport.html LMREPORT_NATIVE=lmreport \
//     MAKE_PAGE_FIXTURES=make_page_fixtures node --experimental-websocket --test firefox.test.mjs
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";

import { expectNoViolations } from "./accessibility.mjs";
import { fixtureFolder, kExample, kStamp, required, runNative } from "./compare.mjs";
import { displayText } from "../../web/lmreport.mjs";

const kZone = "Asia/Kolkata";
process.env.TZ = kZone;
const pageUrl = pathToFileURL(path.resolve(required("LMREPORT_PAGE"))).href;

// Preferences of a profile that asks the network for nothing of its own.
const kPrefs = {
  "app.update.disabledForTesting": true,
  "browser.safebrowsing.malware.enabled": false,
  "browser.safebrowsing.phishing.enabled": false,
  "browser.safebrowsing.downloads.enabled": false,
  "browser.shell.checkDefaultBrowser": false,
  "browser.startup.homepage_override.mstone": "ignore",
  "datareporting.policy.dataSubmissionEnabled": false,
  "datareporting.healthreport.uploadEnabled": false,
  "toolkit.telemetry.enabled": false,
  "network.captive-portal-service.enabled": false,
  "network.connectivity-service.enabled": false,
  "extensions.update.enabled": false,
  "browser.newtabpage.enabled": false,
  "browser.startup.page": 0,
};
// The colour scheme the page is told the user prefers: 0 dark, 1 light.
const kSchemePref = "layout.css.prefers-color-scheme.content-override";

let firefox;
let socket;
let profile;
let nextId = 1;
const waiting = new Map();
const problems = [];
let context;

function send(method, params = {}) {
  const id = nextId++;
  socket.send(JSON.stringify({ id, method, params }));
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject, method }));
}

// An expression's value in the page; promises awaited, the result as JSON
// (inside an object, so that undefined, which JSON has no text for, comes
// back as undefined).
async function evaluate(expression) {
  const r = await send("script.evaluate", {
    expression: `(async () => JSON.stringify({ value: await (${expression}) }))()`,
    target: { context },
    awaitPromise: true,
  });
  if (r.type === "exception") throw new Error(`in the page: ${r.exceptionDetails.text}`);
  return JSON.parse(r.result.value).value;
}

// Asks for an expression's value until done(value) holds or 30 s have
// passed (a busy machine takes seconds); the last value asked.
async function waitFor(expression, done) {
  const end = Date.now() + 30000;
  let value = await evaluate(expression);
  while (!done(value) && Date.now() < end) {
    await new Promise((r) => setTimeout(r, 50));
    value = await evaluate(expression);
  }
  return value;
}

// Starts Firefox on a fresh profile with these preferences beside kPrefs
// and opens the page in it, ready, its saves kept.
async function startFirefox(prefs) {
  profile = fs.mkdtempSync(path.join(os.tmpdir(), "lmreport-firefox-"));
  fs.writeFileSync(path.join(profile, "user.js"),
                   Object.entries({ ...kPrefs, ...prefs }).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});\n`).join(""));
  firefox = spawn(required("FIREFOX"), ["--headless", "--no-remote", "--profile", profile, "--remote-debugging-port=0"],
                  { env: { ...process.env, TZ: kZone, MOZ_CRASHREPORTER_DISABLE: "1" }, stdio: ["ignore", "ignore", "pipe"] });
  // Firefox names the port it listens on.
  const address = await new Promise((resolve, reject) => {
    let text = "";
    firefox.stderr.on("data", (chunk) => {
      text += chunk;
      const m = text.match(/WebDriver BiDi listening on (ws:\/\/[^\s]+)/);
      if (m) resolve(m[1]);
    });
    firefox.on("exit", (code) => reject(new Error(`firefox ended with ${code}: ${text}`)));
  });
  socket = new WebSocket(`${address}/session`);
  await new Promise((resolve, reject) => {
    socket.onopen = resolve;
    socket.onerror = () => reject(new Error(`no WebDriver BiDi at ${address}`));
  });
  socket.onmessage = (event) => {
    const message = JSON.parse(event.data);
    if (message.id !== undefined) {
      const w = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.type === "error") w.reject(new Error(`${w.method}: ${message.error} ${message.message}`));
      else w.resolve(message.result);
    } else if (message.method === "log.entryAdded") {
      const e = message.params;
      if (e.level === "error" || e.level === "warn") problems.push(`console ${e.level}: ${e.text}`);
    } else if (message.method === "network.beforeRequestSent") {
      // Firefox loads a font of its own stylesheets from a data: URL, which
      // is no request on the network.
      const url = message.params.request.url;
      if (url !== pageUrl && !url.startsWith("blob:") && !url.startsWith("data:")) problems.push(`request: ${url}`);
    }
  };
  await send("session.new", { capabilities: {} });
  await send("session.subscribe", { events: ["log.entryAdded", "network.beforeRequestSent"] });
  const tree = await send("browsingContext.getTree", {});
  context = tree.contexts[0].context;
  await send("browsingContext.navigate", { context, url: pageUrl, wait: "complete" });
  // The page marks itself ready once its WebAssembly has started, seconds
  // after the load on a busy machine (the chromium test waits as long).
  assert.equal(await waitFor("document.body.dataset.ready", (v) => v === "yes"), "yes", "the page is ready");
  // What the save buttons hand the browser, kept instead of saved.
  await evaluate(`(() => {
    window.saves = [];
    const create = URL.createObjectURL;
    URL.createObjectURL = (blob) => { window.saves.push(blob); return create.call(URL, blob); };
    document.addEventListener("click", (e) => {
      if (e.target instanceof HTMLAnchorElement && e.target.download) e.preventDefault();
    }, true);
    return true;
  })()`);
}

async function stopFirefox() {
  try {
    if (socket?.readyState === 1) await send("session.end", {}).catch(() => {});
    socket?.close();
  } finally {
    if (firefox && firefox.exitCode === null) {
      firefox.kill("SIGTERM");
      await new Promise((r) => firefox.once("exit", r));
    }
    if (profile) fs.rmSync(profile, { recursive: true, force: true });
  }
}

before(() => startFirefox({ [kSchemePref]: 1 }));
after(stopFirefox);

// Drops the file on the page, as named and stamped, with both listings.
async function drop(name, bytes) {
  const runs = await evaluate("Number(document.body.dataset.runs || 0)");
  await evaluate(`(() => {
    const bytes = Uint8Array.from(atob(${JSON.stringify(Buffer.from(bytes).toString("base64"))}), (c) => c.charCodeAt(0));
    const t = new DataTransfer();
    t.items.add(new File([bytes], ${JSON.stringify(name)}, { lastModified: ${kStamp * 1000} }));
    for (const id of ["directory", "symbols"]) document.getElementById(id).checked = true;
    document.getElementById("tag").value = "";
    document.getElementById("drop").dispatchEvent(new DragEvent("drop", { dataTransfer: t, bubbles: true, cancelable: true }));
    return true;
  })()`);
  // The run has ended when the page counts it.
  await waitFor("Number(document.body.dataset.runs || 0)", (n) => n !== runs);
}

// The bytes a save button hands the browser.
async function saved(button) {
  const base64 = await evaluate(`(async () => {
    document.querySelector(${JSON.stringify(button)}).click();
    const bytes = new Uint8Array(await window.saves.pop().arrayBuffer());
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  })()`);
  return Buffer.from(base64, "base64");
}

test("the example, a cut one and a bad mark in Firefox, as the native program reports them", async () => {
  const example = fs.readFileSync(kExample);
  const list = [
    ["PAYROLL.LM", example, 0],
    ["CUT.LM", example.subarray(0, 100), 38],
    ["BADSYM.LM", fs.readFileSync(path.join(fixtureFolder(), "BADSYM.LM")), 211],
  ];
  for (const [name, bytes, status] of list) {
    await drop(name, bytes);
    const c = { name, bytes, words: ["d", "s"], mtime: kStamp };
    const text = runNative({ ...c, json: false });
    const json = runNative({ ...c, json: true });
    assert.equal(text.status, status);
    // The report's lines, only those in view in the document: its box
    // scrolled through a view at a time.
    const shown = await evaluate(`(() => {
      const box = document.getElementById("report");
      const lines = new Map();
      for (let top = 0; box.clientHeight > 0; top += box.clientHeight) {
        box.scrollTop = top;
        box.dispatchEvent(new Event("scroll"));
        for (const l of box.querySelectorAll(".line")) lines.set(Number(l.dataset.line), l.textContent);
        if (top + box.clientHeight >= box.scrollHeight) break;
      }
      const total = Number(box.dataset.lines);
      return lines.size === total ? [...Array(total).keys()].map((n) => lines.get(n)).join("\\n") : null;
    })()`);
    assert.equal(shown, displayText(text.stdout), `report of ${name}`);
    assert.equal(await evaluate(`Number(document.getElementById("status").dataset.status)`), status);
    assert.ok((await saved("#save-txt")).equals(text.stdout), `saved report of ${name}`);
    assert.ok((await saved("#save-json")).equals(json.stdout), `saved JSON of ${name}`);
    const doc = JSON.parse(json.stdout.toString("utf8"));
    const rows = await evaluate(`["table-sections", "table-directory", "table-symbols"].map((id) => document.getElementById(id).dataset.rows)`);
    assert.deepEqual(rows, [doc.code_sections, doc.directory, doc.symbols].map((a) => String(Array.isArray(a) ? a.length : 0)));
    const stop = await evaluate(`document.getElementById("map-stop").hidden ? null : Number(document.getElementById("map-stop").dataset.offset)`);
    assert.equal(stop, { 0: null, 38: 100, 211: doc.header?.symbol_table_offset }[status], `stop of ${name}`);
    // The bytes pane: a symbol's row chosen (or, for a failed run, the
    // stop gone to) shows the native layout's bytes, each as the file holds
    // it, highlighted or marked.
    const layout = JSON.parse(runNative({ ...c, json: false, layout: "json" }).stdout.toString("utf8"));
    const pane = await waitFor(`(() => {
      const box = document.getElementById("bytes");
      if (!box.dataset.asked) {
        box.dataset.asked = "yes";
        if (${status} === 0) {
          document.getElementById("tab-symbols").click();
          document.querySelector("#table-symbols .row[data-index='1']").click();
        } else if (!document.getElementById("bytes-stop").hidden) document.getElementById("bytes-stop").click();
      }
      if (box.dataset.pending !== "0") return null;
      const cells = [...box.querySelectorAll(".b[data-offset]")];
      return { selStart: box.dataset.selStart ?? null, selEnd: box.dataset.selEnd ?? null,
               cells: cells.map((b) => [Number(b.dataset.offset), b.textContent, b.classList.contains("sel"), b.classList.contains("stop")]) };
    })()`, (v) => v !== null && v.cells.length > 0);
    await evaluate(`(() => { delete document.getElementById("bytes").dataset.asked; document.getElementById("tab-report").click(); return true; })()`);
    for (const [offset, hex] of pane.cells) assert.equal(hex, bytes[offset].toString(16).toUpperCase().padStart(2, "0"), `${name}: byte ${offset}`);
    if (status === 0) {
      const part = layout.parts.find((p) => p.json === "/symbols/1");
      assert.deepEqual([Number(pane.selStart), Number(pane.selEnd)], [part.offset, part.offset + part.length], `${name}: chosen`);
      assert.deepEqual(pane.cells.filter((x) => x[2]).map((x) => x[0]), [...Array(part.length).keys()].map((k) => part.offset + k));
    } else {
      const marked = pane.cells.filter((x) => x[3]).map((x) => x[0]);
      assert.deepEqual(marked, layout.stop.offset < bytes.length ? [layout.stop.offset] : [], `${name}: the stop marked`);
    }
  }
  assert.deepEqual(problems, [], "console errors or requests");
});

// The window's width, and the colour scheme the page is told the user
// prefers (null: Firefox's own).
async function setView(width, colorScheme) {
  await send("browsingContext.setViewport", { context, viewport: { width, height: 1000 } });
  await send("emulation.setMediaFeaturesOverride", { contexts: [context], features: { "prefers-color-scheme": colorScheme } });
}

test("the accessibility checker finds nothing in Firefox: the example and a failed run, each tab, both schemes", async () => {
  const page = { evaluate };
  const example = fs.readFileSync(kExample);
  const tabs = ["report", "header", "sections", "directory", "symbols"];
  const show = (tab) => evaluate(`(() => { document.querySelector("[role=tab][data-tab=${tab}]").click(); return true; })()`);
  const openDetails = (open) => evaluate(`(() => { document.querySelectorAll("details").forEach((d) => (d.open = ${open})); return true; })()`);
  // Firefox's scheme is a preference of its profile: it starts again for
  // the dark one.
  for (const colorScheme of ["light", "dark"]) {
    if (colorScheme === "dark") {
      assert.deepEqual(problems, [], "console errors or requests");
      await stopFirefox();
      await startFirefox({ [kSchemePref]: 0 });
    }
    assert.equal(await evaluate(`matchMedia("(prefers-color-scheme: dark)").matches`), colorScheme === "dark", `the page sees ${colorScheme}`);
    for (const [what, name, bytes] of [["the example", "PAYROLL.LM", example], ["a run cut short", "CUT.LM", example.subarray(0, 100)]]) {
      await drop(name, bytes);
      await openDetails(true);
      for (const tab of tabs) {
        await show(tab);
        await expectNoViolations(page, `Firefox, ${what}, the ${tab} tab, ${colorScheme}`);
      }
      await openDetails(false);
    }
  }
  await show("report");
  assert.deepEqual(problems, [], "console errors or requests");
});
