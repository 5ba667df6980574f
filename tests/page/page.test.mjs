// The page, lmreport.html, in headless chromium, driven as a user drives it:
// a file picked or dropped, the listing boxes and the tag set, the report
// and the JSON saved with the page's buttons, the tables sorted and
// filtered, the map hovered. Each report and document is compared byte for
// byte with the native program's for the same file, words and stamp (the
// browser and the native program in one time zone); the tables and the map
// are checked against the document. Any console error, uncaught exception
// or network request fails the test.
//   LMREPORT_PAGE=lmreport.html LMREPORT_NATIVE=lmreport MAKE_PAGE_FIXTURES=make_page_fixtures \
//     SCREENSHOT_DIR=build-web node --test page.test.mjs
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";

import { expectNoViolations } from "./accessibility.mjs";
import { launch } from "./browser.mjs";
import { cases, fixtureFolder, kExample, kHostile, kStamp, required, runNative, runNativeMany } from "./compare.mjs";
import { expectScrollSigns } from "./scroll_signs.mjs";
import { displayText } from "../../web/lmreport.mjs";

const kZone = "Asia/Kolkata";
process.env.TZ = kZone;

const pageUrl = pathToFileURL(path.resolve(required("LMREPORT_PAGE"))).href;
let browser;
let context;
let page;
const problems = [];
let workDir;

before(async () => {
  workDir = fs.mkdtempSync(path.join(os.tmpdir(), "lmreport-page-files-"));
  fixtureFolder();
  browser = await launch();
  context = await browser.newContext({ timezoneId: kZone, acceptDownloads: true, viewport: { width: 1280, height: 1000 } });
  // Every request the page makes is noted: it may load itself and nothing
  // else.
  context.on("request", (request) => {
    const url = request.url();
    if (url !== pageUrl && !url.startsWith("blob:")) problems.push(`request: ${url}`);
  });
  page = await context.newPage();
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning") problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`uncaught: ${error.message}`));
  await page.goto(pageUrl);
  await page.waitForSelector("body[data-ready=yes]");
});

after(async () => {
  await browser?.close();
  if (workDir) fs.rmSync(workDir, { recursive: true, force: true });
});

function noProblems() {
  assert.deepEqual(problems, [], "console errors, uncaught exceptions or requests");
}

// Sets the run's words as a user does: the two boxes and the tag field.
async function setWords({ directory, symbols, tag = "" }) {
  const box = async (id, on) => {
    if ((await page.isChecked(id)) !== on) await page.click(id);
  };
  await box("#symbols", symbols);
  await box("#directory", directory);
  await box("#symbols", symbols);
  await page.fill("#tag", tag);
}

// The words these settings give on the command line.
function wordsOf({ directory, symbols, tag = "" }) {
  const words = [];
  if (directory || symbols) words.push("d");
  if (symbols) words.push("s");
  if (tag) words.push(tag.startsWith("~") ? tag : `~${tag}`);
  return words;
}

// Picks the file with the page's file picker, as named and stamped, and
// waits for its report.
async function pick(name, bytes, mtime = kStamp) {
  const file = path.join(workDir, name);
  fs.writeFileSync(file, bytes);
  fs.utimesSync(file, mtime, mtime);
  const runs = Number((await page.getAttribute("body", "data-runs")) || 0);
  await page.setInputFiles("#file", file);
  await page.waitForFunction((n) => Number(document.body.dataset.runs || 0) > n, runs);
}

async function download(button) {
  const [saved] = await Promise.all([page.waitForEvent("download"), page.click(button)]);
  return { name: saved.suggestedFilename(), bytes: fs.readFileSync(await saved.path()) };
}

// One look at the page, in one call: what it shows for the file open now
// (the report, the status and the error line), the map's regions, the
// parts they are drawn from (as the layout gives them) and where the map
// says reading stopped. An element is visible as the driver judges it: a box of
// some size whose style does not hide it. With arm, the next save is
// captured (below).
async function look({ arm = false } = {}) {
  return page.evaluate((arm) => {
    const visible = (e) => {
      const box = e?.getBoundingClientRect();
      return e != null && box.width > 0 && box.height > 0 && getComputedStyle(e).visibility !== "hidden";
    };
    // The report's lines, only those in view in the document: its box
    // scrolled through, a view at a time, and back to the top.
    const box = document.querySelector("#report");
    const total = Number(box.dataset.lines);
    const seenLines = new Map();
    for (let top = 0; box.clientHeight > 0; top += box.clientHeight) {
      box.scrollTop = top;
      box.dispatchEvent(new Event("scroll"));
      for (const l of box.querySelectorAll(".line")) seenLines.set(Number(l.dataset.line), l.textContent);
      if (top + box.clientHeight >= box.scrollHeight) break;
    }
    box.scrollTop = 0;
    box.dispatchEvent(new Event("scroll"));
    const report = seenLines.size === total ? [...Array(total).keys()].map((n) => seenLines.get(n)).join("\n") : null;
    const linesInDocument = box.querySelectorAll(".line").length;
    const status = Number(document.querySelector("#status").getAttribute("data-status"));
    const line = document.querySelector("#error-line");
    const regions = [...document.querySelectorAll("#map-bar .region")].map((d) =>
      ({ kind: d.dataset.kind, start: Number(d.dataset.start), end: Number(d.dataset.end) }));
    // The parts the regions are drawn from, as the layout gives them.
    const parts = [...document.querySelectorAll("#map-bar .region")].flatMap((d) =>
      d.region.parts.map((p) => ({ kind: p.kind, offset: p.start, length: p.end - p.start, json: p.json })));
    const mark = document.querySelector("#map-stop");
    const stop = visible(mark) ? { offset: Number(mark.getAttribute("data-offset")), text: mark.textContent } : null;
    if (arm) {
      window.capturing = true;
      if (!window.captureSaves) {
        window.captureSaves = [];
        const create = URL.createObjectURL;
        URL.createObjectURL = (blob) => {
          if (window.capturing) window.captureSaves.push({ blob });
          return create.call(URL, blob);
        };
        document.addEventListener("click", (e) => {
          if (window.capturing && e.target instanceof HTMLAnchorElement && e.target.download) {
            window.captureSaves[window.captureSaves.length - 1].name = e.target.download;
            e.preventDefault();
          }
        }, true);
      }
    }
    return { report, linesInDocument, status, errorLine: visible(line) ? line.textContent : null, regions, parts, stop, armed: arm };
  }, arm);
}

// The bytes a save button hands the browser to save, taken from the page
// where the file would be written: chromium allows no more than a few real
// downloads in quick succession, so the loops over many files use this.
// The button is clicked with the mouse where it is, without the driver's
// wait for the page to stand still (it does: its report is shown). The
// capture is armed by a look (armed: by the caller's), and the call that
// reads the save arms it again for the next one with rearm: the loops over
// every cut make many of these.
async function captured(button, { armed = false, rearm = false } = {}) {
  if (!armed) await look({ arm: true });
  await page.click(button, { force: true });
  const { name, base64 } = await page.evaluate(async (rearm) => {
    window.capturing = rearm;
    const { blob, name } = window.captureSaves.pop();
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { name, base64: btoa(text) };
  }, rearm);
  return { name, bytes: Buffer.from(base64, "base64") };
}

// The page's report and document of the file open now against the native
// runs: the text shown, both files saved, the status and the error line;
// seen is a look already taken at the page as it is now, natives the native
// runs as text, as JSON and as the layout's JSON (nativeRuns) when made
// already. Gives the document and the layout.
async function compareWithNative(c, { saves = "capture", seen = null, natives = null } = {}) {
  const [nativeText, nativeJson, nativeLayout] = natives ?? runNativeMany(nativeRuns(c));
  const s = seen ?? (await look({ arm: saves === "capture" }));
  const what = `${c.title} (${c.words.join(" ")})`;
  assert.equal(s.status, nativeText.status, `status of ${what}`);
  assert.equal(s.report, displayText(nativeText.stdout), `report shown for ${what}`);
  if (nativeText.status === 0) assert.equal(s.errorLine, null, `no error line for ${what}`);
  else assert.equal(s.errorLine, `${displayText(nativeJson.stderr).trimEnd()}\nstatus ${nativeText.status}`, `error line of ${what}`);
  if (saves) {
    const real = saves === "download";
    const txt = real ? await download("#save-txt") : await captured("#save-txt", { armed: s.armed, rearm: true });
    assert.ok(txt.bytes.equals(nativeText.stdout), `saved report of ${what}, byte for byte`);
    const json = real ? await download("#save-json") : await captured("#save-json", { armed: true });
    assert.ok(json.bytes.equals(nativeJson.stdout), `saved JSON of ${what}, byte for byte`);
    assert.match(txt.name, /\.txt$/);
    assert.match(json.name, /\.json$/);
  }
  const doc = JSON.parse(nativeJson.stdout.toString("utf8"));
  doc.layout = JSON.parse(nativeLayout.stdout.toString("utf8"));
  return doc;
}

// The three native runs compareWithNative compares a case with.
const nativeRuns = (c) => [{ ...c, json: false }, { ...c, json: true }, { ...c, json: false, layout: "json" }];

// The map against the native program's layout of the same run: its parts,
// each where the layout places it, drawn as regions in file order that
// cover the file; its stop; seen is a look already taken at the page as it
// is now.
async function checkMap(doc, length, seen = null) {
  const { regions, parts, stop } = seen ?? (await look());
  const layout = doc.layout;
  assert.deepEqual(parts, [...layout.parts].sort((a, b) => a.offset - b.offset), "the map's parts are the layout's");
  let covered = 0;
  for (const r of regions) {
    assert.equal(r.start, covered, "regions in file order, one after another");
    covered = r.end;
  }
  assert.equal(covered, layout.file_size === null ? 0 : length, "the regions cover the file");
  if (layout.stop === null || layout.file_size === null) assert.equal(stop, null, "no stop");
  else {
    assert.equal(stop.offset, Math.min(layout.stop.offset, length), stop.text);
    assert.ok(stop.text.includes(`Error ${String(layout.error.number).padStart(3, "0")}, ${layout.error.message}, status ${layout.status}`), stop.text);
  }
  return parts;
}

// Where the map says reading stopped, or null.
async function mapStop() {
  return (await look()).stop;
}

// The rows of a table as the page lists them, from its first row down.
async function tableRows(id, count) {
  return page.$eval(`#${id}`, (host, n) => {
    const rows = [...host.querySelectorAll(".row")].sort((a, b) => a.dataset.index - b.dataset.index);
    return rows.slice(0, n).map((r) => [...r.children].map((s) => s.textContent));
  }, count);
}

async function showTab(tab) {
  await page.click(`[role=tab][data-tab=${tab}]`);
}

// Numbers in the tables as the report prints them.
const hex4 = (n) => n.toString(16).toUpperCase().padStart(4, "0");
const hex2 = (n) => n.toString(16).toUpperCase().padStart(2, "0");

test("the example: report and JSON as the native program's, tables and map as the document", async () => {
  const example = fs.readFileSync(kExample);
  const settings = [
    { directory: true, symbols: true },
    { directory: false, symbols: false },
    { directory: true, symbols: false },
    { directory: true, symbols: true, tag: "PAYROLL-1" },
    { directory: false, symbols: false, tag: "~A" },
  ];
  for (const [n, set] of settings.entries()) {
    await setWords(set);
    await pick("PAYROLL.LM", example);
    const words = wordsOf(set);
    assert.equal(await page.textContent("#command"), ["lmreport", "PAYROLL.LM", ...words.map((w) => (w.startsWith("~") ? `'${w}'` : w))].join(" "));
    const doc = await compareWithNative({ title: "example", name: "PAYROLL.LM", bytes: example, words, mtime: kStamp },
                                         { saves: n === 0 ? "download" : "capture" });
    await checkMap(doc, example.length);
    assert.equal(await mapStop(), null);
  }

  // The tables of the full run against its document.
  await setWords({ directory: true, symbols: true });
  await pick("PAYROLL.LM", example);
  const doc = await compareWithNative({ title: "example", name: "PAYROLL.LM", bytes: example, words: ["d", "s"], mtime: kStamp }, { saves: false });
  await showTab("header");
  const header = await tableRows("table-header", 30);
  assert.equal(header.length, 21);
  const value = (key) => header.find((r) => r[1] === key)[3];
  assert.equal(value("module_name"), doc.header.module_name);
  assert.equal(value("attribute_flags"), `0x${hex2(doc.header.attribute_flags)}`);
  assert.equal(value("code_section_count"), String(doc.header.code_section_count));
  for (const name of ["undefined_0x80", "call_trace_tables", "data_section_segment_fixups", "undefined_0x10", "undefined_0x08",
                      "data_section_non_swappable", "system_load_module", "main_load_module"])
    assert.equal(value(name), doc.header.attribute_flag_names.includes(name) ? "set" : "clear", name);
  await showTab("sections");
  assert.deepEqual(await tableRows("table-sections", 10),
                   doc.code_sections.map((s, i) => [String(s.number), hex4(64 + 32 * i), s.section_name, String(s.section_length), s.resident ? "yes" : "no", s.nocache ? "yes" : "no"]));
  await showTab("directory");
  const dir = await tableRows("table-directory", 10);
  assert.deepEqual(dir.map((r) => [r[3], r[5], r[6]]), doc.directory.map((d) => [d.mod_name, String(d.c_len), String(d.d_len)]));
  assert.deepEqual(dir.map((r) => r[1]), doc.directory.map((_, i) => hex4(doc.header.directory_offset + 4 + 30 * i)));
  await showTab("symbols");
  const symbols = await tableRows("table-symbols", 10);
  // Each row's numbers as the report's listing prints them.
  const listing = runNative({ name: "PAYROLL.LM", bytes: example, words: ["d", "s"], mtime: kStamp, json: false }).stdout.toString("latin1").split("\n");
  const first = listing.indexOf(" fl iC sect offs ownx symbol-name") + 1;
  assert.ok(first > 0);
  assert.deepEqual(symbols.map((r) => ` ${r.slice(2).join(" ")}`), listing.slice(first, first + 3));
  assert.deepEqual(symbols.map((r) => r[0]), ["1", "2", "3"]);
  // Sorted by name, then the other way; filtered by name.
  await page.click("#table-symbols .head button[data-column='7']");
  const byName = [...doc.symbols].map((s) => s.symbol_name).sort();
  assert.deepEqual((await tableRows("table-symbols", 10)).map((r) => r[7]), byName);
  await page.click("#table-symbols .head button[data-column='7']");
  assert.deepEqual((await tableRows("table-symbols", 10)).map((r) => r[7]), [...byName].reverse());
  await page.fill("#table-symbols .filter", "tax");
  assert.deepEqual((await tableRows("table-symbols", 10)).map((r) => r[7]), ["COMPUTE_TAX"]);
  await page.fill("#table-symbols .filter", "");
  await showTab("report");

  // The map's parts hovered: each names its offset and length.
  for (const kind of ["header", "code_section", "directory_entry", "filler", "symbol_end"]) {
    const part = page.locator(`#map-bar .region.${kind}`).first();
    await part.hover();
    const tip = await page.textContent("#map-tip");
    const start = Number(await part.getAttribute("data-start"));
    const end = Number(await part.getAttribute("data-end"));
    assert.ok(tip.includes(`offset 0x${start.toString(16).toUpperCase()} (${start})`), `${kind}: ${tip}`);
    assert.ok(tip.includes(`${end - start} byte`), `${kind}: ${tip}`);
    const box = await part.boundingBox();
    assert.ok(box.width >= 3, `${kind} is visible: ${box.width}px`);
  }
  await page.mouse.move(0, 0);
  noProblems();
});

test("screenshots of the example, at 1400 px and at phone width", async () => {
  const example = fs.readFileSync(kExample);
  await setWords({ directory: true, symbols: true });
  await pick("PAYROLL.LM", example);
  await showTab("report");
  const folder = process.env.SCREENSHOT_DIR || ".";
  // The bytes pane open, a symbol's record chosen in it, and the caret on
  // its offs field.
  assert.equal(await page.getAttribute("#bytes-box", "open"), "");
  await chooseTableRow("symbols", 1);
  await page.focus("#bytes");
  for (let i = 0; i < 6; i++) await page.keyboard.press("ArrowRight");
  for (const [width, file] of [[1400, "lmreport-page.png"], [420, "lmreport-page-420.png"]]) {
    // The whole page in the window, so that the picture is taken with the
    // pointer still over the map (a full-page capture resizes the window).
    await page.setViewportSize({ width, height: 1000 });
    const height = await page.evaluate(() => document.documentElement.scrollHeight);
    await page.setViewportSize({ width, height });
    // Nothing is wider than the window: what holds more scrolls itself.
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), width, `${width} px: the page scrolls sideways`);
    // The tab row stays one row.
    const tops = await page.$$eval("[role=tab]", (tabs) => new Set(tabs.map((t) => t.getBoundingClientRect().top)).size);
    assert.equal(tops, 1, `${width} px: the tabs in one row`);
    await page.locator("#map-bar .region.directory_entry").first().hover();
    await page.waitForSelector("#map-tip:not([hidden])");
    await page.screenshot({ path: path.join(folder, file) });
    assert.ok(fs.statSync(path.join(folder, file)).size > 10000);
    await page.mouse.move(0, 0);
  }
  await page.setViewportSize({ width: 1280, height: 1000 });
  await showTab("report");
  noProblems();
});

const kTabs = ["report", "header", "sections", "directory", "symbols"];

test("the accessibility checker finds nothing: before a file, the example and a failed run, each tab, both widths and schemes", async () => {
  // The page as it opens, in a window of its own.
  const fresh = await context.newPage();
  try {
    await fresh.goto(pageUrl);
    await fresh.waitForSelector("body[data-ready=yes]");
    for (const colorScheme of ["light", "dark"]) {
      await fresh.emulateMedia({ colorScheme });
      for (const width of [1400, 420]) {
        await fresh.setViewportSize({ width, height: 1000 });
        await expectNoViolations(fresh, `no file yet, ${width} px, ${colorScheme}`);
      }
    }
  } finally {
    await fresh.close();
  }
  const example = fs.readFileSync(kExample);
  await setWords({ directory: true, symbols: true });
  try {
    for (const [what, name, bytes] of [["the example", "PAYROLL.LM", example], ["a run cut short", "CUT.LM", example.subarray(0, 100)]]) {
      await pick(name, bytes);
      // The closed parts open as well: the map's list of parts, standard
      // error.
      await page.$$eval("details", (all) => all.forEach((d) => (d.open = true)));
      for (const colorScheme of ["light", "dark"]) {
        await page.emulateMedia({ colorScheme });
        for (const width of [1400, 420]) {
          await page.setViewportSize({ width, height: 1000 });
          for (const tab of kTabs) {
            await showTab(tab);
            await expectNoViolations(page, `${what}, the ${tab} tab, ${width} px, ${colorScheme}`);
          }
        }
      }
      await page.$$eval("details", (all) => all.forEach((d) => (d.open = false)));
    }
  } finally {
    await page.emulateMedia({ colorScheme: null });
    await page.setViewportSize({ width: 1280, height: 1000 });
    await showTab("report");
  }
  noProblems();
});

test("at phone width each box that scrolls sideways shows a sign at the edge it scrolls to", async () => {
  await setWords({ directory: true, symbols: true });
  await pick("PAYROLL.LM", fs.readFileSync(kExample));
  await page.$$eval("details", (all) => all.forEach((d) => (d.open = true)));
  // Taken as the window shows it: playwright's own screenshot resizes the
  // window, whose resize the page answers by marking its boxes again.
  const cdp = await context.newCDPSession(page);
  // Its clip is within the document.
  const screenshot = async ({ x, y, width, height, scrollX, scrollY }) => Buffer.from((await cdp.send("Page.captureScreenshot", {
    format: "png", clip: { x: x + scrollX, y: y + scrollY, width, height, scale: 1 },
  })).data, "base64");
  const scrolling = new Set();
  try {
    for (const colorScheme of ["light", "dark"]) {
      await page.emulateMedia({ colorScheme });
      await page.setViewportSize({ width: 420, height: 1000 });
      for (const tab of kTabs) {
        await showTab(tab);
        for (const box of await expectScrollSigns(page, `the ${tab} tab, ${colorScheme}`, screenshot)) scrolling.add(box);
      }
    }
  } finally {
    await page.$$eval("details", (all) => all.forEach((d) => (d.open = false)));
    await page.emulateMedia({ colorScheme: null });
    await page.setViewportSize({ width: 1280, height: 1000 });
    await showTab("report");
  }
  // The report and the tables are wider than a phone: the check saw them.
  for (const box of ["#report", "div.scroller in #table-symbols", "div.scroller in #table-header"]) assert.ok(scrolling.has(box), `${box} scrolls: ${[...scrolling].join(", ")}`);
  noProblems();
});

test("a dropped file is opened as a picked one", async () => {
  const example = fs.readFileSync(kExample);
  await setWords({ directory: true, symbols: false });
  const runs = Number(await page.getAttribute("body", "data-runs"));
  // A drop as the browser makes it: a DataTransfer holding the file.
  const transfer = await page.evaluateHandle(({ bytes, mtime }) => {
    const t = new DataTransfer();
    t.items.add(new File([new Uint8Array(bytes)], "DROPPED.LM", { lastModified: mtime * 1000 }));
    return t;
  }, { bytes: [...example], mtime: kStamp });
  await page.dispatchEvent("#drop", "dragenter", { dataTransfer: transfer });
  assert.ok(await page.$eval("#drop", (d) => d.classList.contains("over")));
  await page.dispatchEvent("#drop", "drop", { dataTransfer: transfer });
  await page.waitForFunction((n) => Number(document.body.dataset.runs) > n, runs);
  await compareWithNative({ title: "dropped", name: "DROPPED.LM", bytes: example, words: ["d"], mtime: kStamp });
  noProblems();
});

test("a name without an extension is opened as NAME.LM", async () => {
  const example = fs.readFileSync(kExample);
  await setWords({ directory: true, symbols: true });
  // As `lmreport NAME d s` beside NAME.LM; a "." before the last "\\" is in
  // another component.
  for (const name of ["PAYROLL", "OLD.DIR\\PROG"]) {
    await pick(name, example);
    await compareWithNative({ title: name, name, fileName: `${name}.LM`, bytes: example, words: ["d", "s"], mtime: kStamp });
    assert.equal(await page.textContent("#file-name"), `${name}.LM`);
  }
  noProblems();
});

test("a file the browser cannot read: the page says why, and opens the next", async () => {
  const example = fs.readFileSync(kExample);
  await setWords({ directory: true, symbols: true });
  await pick("GONE.LM", example);
  // The file changes on disk after it was chosen: the browser refuses to
  // read what it no longer holds, and the next run reads nothing.
  const file = path.join(workDir, "GONE.LM");
  fs.writeFileSync(file, example.subarray(0, 100));
  fs.utimesSync(file, kStamp + 60, kStamp + 60);
  const runs = Number(await page.getAttribute("body", "data-runs"));
  await page.click("#symbols");
  await page.waitForFunction((n) => Number(document.body.dataset.runs) > n, runs);
  const status = Number(await page.getAttribute("#status", "data-status"));
  assert.notEqual(status, 0);
  assert.match(await page.textContent("#notice"), /^The browser could not read GONE\.LM: NotReadableError: ./);
  // The headline is the program's own error text, its number and status.
  const headline = await page.textContent("#headline");
  assert.match(headline, new RegExp(`Error ${String(status).padStart(3, "0")}, status ${status}$`));
  assert.ok((await page.textContent("#error-line")).includes(headline.slice(0, headline.indexOf(" Error "))), headline);
  await setWords({ directory: true, symbols: true });
  await pick("PAYROLL.LM", example);
  await compareWithNative({ title: "example after", name: "PAYROLL.LM", bytes: example, words: ["d", "s"], mtime: kStamp });
  assert.equal(await page.isVisible("#notice"), false);
  noProblems();
});

test("every truncation of the example, and a bad mark in each table, then the example again", async () => {
  await setWords({ directory: true, symbols: true });
  const list = cases({ largest: false }).filter((c) => c.title.startsWith("example cut") || kHostile.some(([n]) => n === c.name));
  assert.equal(list.length, fs.statSync(kExample).size + kHostile.length);
  const statuses = new Set();
  const natives = runNativeMany(list.flatMap(nativeRuns));
  for (const [i, c] of list.entries()) {
    await pick(c.name, c.bytes);
    const seen = await look({ arm: true });
    const doc = await compareWithNative(c, { seen, natives: natives.slice(3 * i, 3 * i + 3) });
    statuses.add(doc.status);
    const parts = await checkMap(doc, c.bytes.length, seen);
    const stop = seen.stop;
    if (doc.status === 0) {
      assert.equal(stop, null, c.title);
      continue;
    }
    // The stop is marked where the run read to: the end of the file for a
    // read cut short, else the field that ended the run; beside it the
    // error line and the status.
    assert.ok(stop, `stop marked for ${c.title}`);
    assert.ok(stop.text.includes(`Error ${String(doc.status).padStart(3, "0")}, ${doc.error.message}, status ${doc.status}`), stop.text);
    const field = { 11: 0, 111: doc.header?.directory_offset, 211: doc.header?.symbol_table_offset, 227: c.bytes.length - 2 };
    if ([10, 38, 110, 210, 213, 214, 216, 226].includes(doc.status)) assert.equal(stop.offset, c.bytes.length, `${c.title}: ${stop.text}`);
    else if (doc.status in field) assert.equal(stop.offset, field[doc.status], `${c.title}: ${stop.text}`);
    else if (doc.status === 215) assert.ok(c.bytes[stop.offset] > 31, `${c.title}: ${stop.text}`);
    else if (doc.status === 225) assert.notEqual(c.bytes[stop.offset], 0, `${c.title}: ${stop.text}`);
    else assert.fail(`${c.title}: status ${doc.status} unexpected`);
    assert.ok(parts.length > 0 || c.bytes.length === 0);
  }
  // The cases reach every failure a cut or a spoiled mark gives.
  for (const status of [10, 11, 38, 110, 111, 211, 213, 216, 227]) assert.ok(statuses.has(status), `status ${status} reached`);

  // The page is still usable: the example reports as before.
  const example = fs.readFileSync(kExample);
  await pick("PAYROLL.LM", example);
  const doc = await compareWithNative({ title: "example after", name: "PAYROLL.LM", bytes: example, words: ["d", "s"], mtime: kStamp });
  assert.equal(doc.status, 0);
  assert.equal(await page.isVisible("#error-line"), false);
  noProblems();
});

// The header table's flags are the program's own table: with every bit set,
// its rows are the document's names, in order, each with the line the
// report prints for it.
test("the attribute flags: named and explained as the program does", async () => {
  await setWords({ directory: false, symbols: false });
  const bytes = fs.readFileSync(path.join(fixtureFolder(), "FLAGS.LM"));
  await pick("FLAGS.LM", bytes);
  const c = { title: "every flag set", name: "FLAGS.LM", bytes, words: [], mtime: kStamp };
  const natives = runNativeMany(nativeRuns(c));
  const doc = await compareWithNative(c, { natives });
  assert.equal(doc.header.attribute_flags, 0xff);
  assert.equal(doc.header.attribute_flag_names.length, 8);
  const lines = natives[0].stdout.toString("latin1").split("\n");
  const first = lines.indexOf(" - attribute flags are 0xFF") + 1;
  const meanings = lines.slice(first, first + 8);
  assert.ok(first > 0 && meanings.every((l) => l.startsWith("     ")), meanings.join("\n"));
  await showTab("header");
  const rows = (await tableRows("table-header", 30)).filter((r) => r[2].startsWith("flag "));
  assert.deepEqual(rows.map((r) => r[1]), doc.header.attribute_flag_names);
  assert.deepEqual(rows.map((r) => r[2]), ["0x80", "0x40", "0x20", "0x10", "0x08", "0x04", "0x02", "0x01"]
    .map((bit, i) => `flag ${bit}: ${meanings[i].slice(5)}`));
  assert.deepEqual(rows.map((r) => r[3]), Array(8).fill("set"));
  await showTab("report");
  noProblems();
});

test("symbol names of 31 and 32 characters", async () => {
  await setWords({ directory: true, symbols: true });
  for (const [name, status] of [["NAME31.LM", 0], ["NAME32.LM", 215]]) {
    const bytes = fs.readFileSync(path.join(fixtureFolder(), name));
    await pick(name, bytes);
    const doc = await compareWithNative({ title: name, name, bytes, words: ["d", "s"], mtime: kStamp });
    assert.equal(doc.status, status);
    await showTab("symbols");
    const rows = await tableRows("table-symbols", 10);
    assert.deepEqual(rows.map((r) => r[7]), doc.symbols.map((s) => s.symbol_name));
    if (status === 0) assert.ok(rows.some((r) => r[7] === "N".repeat(31)));
    else {
      // The stop is the length byte of the record the run refused.
      const stop = await mapStop();
      assert.equal(bytes[stop.offset], 32, stop.text);
    }
    await showTab("report");
  }
  noProblems();
});

test("the largest module: report, JSON, 32,767 rows a table with few in the document", async () => {
  await setWords({ directory: true, symbols: true });
  const bytes = fs.readFileSync(path.join(fixtureFolder(), "LARGEST.LM"));
  await pick("LARGEST.LM", bytes);
  const doc = await compareWithNative({ title: "largest", name: "LARGEST.LM", bytes, words: ["d", "s"], mtime: kStamp }, { saves: "download" });
  await checkMap(doc, bytes.length);
  for (const [tab, id, list] of [["sections", "table-sections", doc.code_sections], ["directory", "table-directory", doc.directory], ["symbols", "table-symbols", doc.symbols]]) {
    await showTab(tab);
    assert.equal(list.length, 32767);
    assert.equal(await page.getAttribute(`#${id}`, "data-rows"), "32767");
    const inDocument = await page.$$eval(`#${id} .row`, (rows) => rows.length);
    assert.ok(inDocument > 10 && inDocument < 100, `${id}: ${inDocument} rows in the document`);
  }
  // Sorted by name descending, filtered, scrolled to the end.
  const names = doc.symbols.map((s) => s.symbol_name);
  await page.click("#table-symbols .head button[data-column='7']");
  await page.click("#table-symbols .head button[data-column='7']");
  const descending = names.map((n, i) => [n, i]).sort((a, b) => (a[0] < b[0] ? 1 : a[0] > b[0] ? -1 : a[1] - b[1]));
  assert.deepEqual((await tableRows("table-symbols", 5)).map((r) => r[7]), descending.slice(0, 5).map((d) => d[0]));
  await page.fill("#table-symbols .filter", "symbol_1234");
  const matching = names.filter((n) => n.toLowerCase().includes("symbol_1234"));
  assert.equal(await page.getAttribute("#table-symbols", "data-rows"), String(matching.length));
  await page.fill("#table-symbols .filter", "");
  await page.click("#table-symbols .head button[data-column='0']");
  await page.$eval("#table-symbols .scroller", (s) => (s.scrollTop = s.scrollHeight));
  await page.waitForFunction(() => [...document.querySelectorAll("#table-symbols .row")].some((r) => r.dataset.index === "32766"));
  const lastRow = await page.$eval("#table-symbols", (host) => [...host.querySelector(".row[data-index='32766']").children].map((s) => s.textContent));
  assert.equal(lastRow[0], "32767");
  assert.equal(lastRow[7], names[32766]);
  await showTab("report");
  noProblems();
});

test("a file named like an option is opened as the file, as ./NAME", async () => {
  const example = fs.readFileSync(kExample);
  await setWords({ directory: false, symbols: false });
  for (const name of ["--help", "-h", "--version", "--json", "--layout", "--layout-json"]) {
    await pick(name, example);
    // As a shell user opens it: `lmreport ./--help`, beside the file
    // --help.LM, which the name without an extension opens.
    const doc = await compareWithNative({ title: name, name: `./${name}`, fileName: `${name}.LM`, bytes: example, words: [], mtime: kStamp });
    assert.equal(doc.status, 0, name);
    assert.equal(doc.header.module_name, "PAYROLL");
    assert.equal(await page.textContent("#command"), `lmreport ./${name}`);
  }
  noProblems();
});

test("control and bidi characters in a name are shown as code points, the same in the report and the tables", async () => {
  await setWords({ directory: true, symbols: true });
  const bytes = fs.readFileSync(path.join(fixtureFolder(), "BIDI.LM"));
  await pick("BIDI.LM", bytes);
  const shown = "\u2039U+202E\u203aevil\u2039U+200B\u203a";
  const seen = await look();
  const line = seen.report.split("\n").find((l) => l.includes("evil"));
  assert.ok(line.endsWith(` ${shown}`), line);
  // Nothing in the report acts on the text around it.
  assert.doesNotMatch(seen.report, /[\p{Cf}\u2028\u2029]/u);
  await showTab("symbols");
  const rows = await tableRows("table-symbols", 10);
  assert.equal(rows[3][7], shown);
  await page.fill("#table-symbols .filter", "evil");
  assert.equal(await page.getAttribute("#table-symbols", "data-rows"), "1");
  await page.fill("#table-symbols .filter", "");
  await showTab("report");
  noProblems();
});

test("a module's name too long for a saved file is saved shortened, and the page says so", async () => {
  const example = fs.readFileSync(kExample);
  await setWords({ directory: true, symbols: true });
  const name = `${"N".repeat(246)}.LM`;
  await pick(name, example);
  for (const [button, extension] of [["#save-txt", ".txt"], ["#save-json", ".json"]]) {
    const saved = await download(button);
    assert.equal(saved.name, `${"N".repeat(200)}${extension}`);
    assert.ok(saved.bytes.length > 0);
    assert.match(await page.textContent("#notice"), new RegExp(`too long for a saved file's: saved as N{200}\\${extension}$`));
  }
  // A name that fits is saved whole, and says nothing.
  await pick("PAYROLL.LM", example);
  assert.equal((await download("#save-txt")).name, "PAYROLL.txt");
  assert.equal(await page.isVisible("#notice"), false);
  noProblems();
});

test("hostile files get the command line's error line and status, and the page stays usable", async () => {
  await setWords({ directory: true, symbols: true });
  const claims = fs.readFileSync(path.join(fixtureFolder(), "CLAIMS.LM"));
  const list = [
    { title: "a name with markup", name: "<img src=x onerror=alert(1)>.LM", bytes: fs.readFileSync(kExample) },
    { title: "32,767 code sections claimed in 64 bytes", name: "CLAIMS.LM", bytes: claims },
    { title: "a file of one byte", name: "ONE.LM", bytes: Buffer.from("P") },
  ];
  for (const c of list) {
    await pick(c.name, c.bytes);
    const doc = await compareWithNative({ ...c, words: ["d", "s"], mtime: kStamp });
    assert.equal(await page.$$eval("#result img", (i) => i.length), 0, c.title);
    assert.equal(await page.textContent("#file-name"), c.name, c.title);
    if (doc.status !== 0) assert.ok((await page.textContent("#headline")).startsWith(doc.error.message), c.title);
  }
  noProblems();
});

test("the example button, the tabs by keyboard, a map part by focus", async () => {
  await setWords({ directory: true, symbols: true });
  const runs = Number(await page.getAttribute("body", "data-runs"));
  await page.click("#example");
  await page.waitForFunction((n) => Number(document.body.dataset.runs) > n, runs);
  // The example is stamped with its own link time, in local time.
  const stamp = Math.floor(new Date(1989, 5, 21, 14, 5, 36).getTime() / 1000);
  await compareWithNative({ title: "the example button", name: "PAYROLL.LM", bytes: fs.readFileSync(kExample), words: ["d", "s"], mtime: stamp });
  await page.focus("#tab-report");
  for (const [key, tab] of [["ArrowRight", "header"], ["ArrowRight", "sections"], ["End", "symbols"], ["ArrowRight", "report"], ["ArrowLeft", "symbols"], ["Home", "report"]]) {
    await page.keyboard.press(key);
    const state = await page.evaluate(() => ({
      focused: document.activeElement.dataset.tab,
      selected: [...document.querySelectorAll("[role=tab]")].filter((t) => t.getAttribute("aria-selected") === "true").map((t) => t.dataset.tab),
      tabbable: [...document.querySelectorAll("[role=tab]")].filter((t) => t.tabIndex === 0).map((t) => t.dataset.tab),
      shown: [...document.querySelectorAll(".panel")].filter((p) => !p.hidden).map((p) => p.dataset.panel),
    }));
    assert.deepEqual(state, { focused: tab, selected: [tab], tabbable: [tab], shown: [tab] }, `${key} to ${tab}`);
  }
  // The map's first part takes Tab; the arrow keys move on; each shows its
  // details.
  await page.focus("#map-bar .region");
  await page.keyboard.press("ArrowRight");
  const focused = await page.evaluate(() => document.activeElement.dataset.kind);
  assert.equal(focused, "code_section");
  assert.match(await page.textContent("#map-tip"), /^code sections 1 to 2offset 0x40 \(64\), 64 bytes/);
  assert.equal(await page.isVisible("#map-tip"), true);
  await page.focus("#find");
  assert.equal(await page.isVisible("#map-tip"), false);
  // Find: the line that holds the text, marked and counted.
  await page.fill("#find", "compute_tax");
  assert.match(await page.textContent("#find-count"), /^line \d+ of \d+$/);
  assert.match(await page.textContent("#report .line.found"), /COMPUTE_TAX$/);
  await page.fill("#find", "");
  noProblems();
});

// ---- The bytes pane ----------------------------------------------------------

// Chooses row n of a table (0 the first) as a user does: the table's tab,
// the row scrolled into view and clicked.
async function chooseTableRow(tab, n) {
  await showTab(tab);
  await page.$eval(`#table-${tab} .scroller`, (s, top) => (s.scrollTop = top), Math.max(0, n * 22 - 44));
  await page.waitForSelector(`#table-${tab} .row[data-index='${n}']`);
  await page.click(`#table-${tab} .row[data-index='${n}']`);
}

// The bytes pane as drawn: the chosen range, each byte cell in view (its
// offset, its hex, whether highlighted, in the text column too), the caret's
// description, once every byte in view has been read.
async function bytesPane() {
  await page.waitForFunction(() => document.querySelector("#bytes").dataset.pending === "0" &&
                                    document.querySelectorAll("#bytes .b[data-offset]").length > 0);
  return page.evaluate(() => {
    const box = document.querySelector("#bytes");
    const rows = [...box.querySelectorAll(".brow")];
    const cells = rows.flatMap((r) => {
      const text = [...r.querySelectorAll(".btext span")];
      return [...r.querySelectorAll(".b[data-offset]")].map((c, k) => ({
        offset: Number(c.dataset.offset), hex: c.textContent, text: text[k].textContent,
        sel: c.classList.contains("sel"), field: c.classList.contains("field"), textSel: text[k].classList.contains("sel"),
        stop: c.classList.contains("stop"), caret: c.classList.contains("caret") }));
    });
    const caret = document.querySelector("#bytes-caret");
    return {
      selStart: box.dataset.selStart === undefined ? null : Number(box.dataset.selStart),
      selEnd: box.dataset.selEnd === undefined ? null : Number(box.dataset.selEnd),
      rowHeads: rows.map((r) => r.querySelector(".boff").textContent),
      cells,
      caret: { text: caret.textContent, offset: Number(caret.dataset.offset), part: caret.dataset.part, field: caret.dataset.field, value: caret.dataset.value },
      active: box.getAttribute("aria-activedescendant"),
      inDocument: box.querySelectorAll(".brow").length,
    };
  });
}

// Each cell in view shows the file's byte at its offset, in hex and as text
// (printable ASCII, else a middle dot), read here from the file itself.
function checkCells(pane, fileBytes, what) {
  assert.ok(pane.cells.length > 0, what);
  for (const c of pane.cells) {
    const b = fileBytes(c.offset);
    assert.equal(c.hex, b.toString(16).toUpperCase().padStart(2, "0"), `${what}: byte at ${c.offset}`);
    assert.equal(c.text, b >= 0x20 && b < 0x7f ? String.fromCharCode(b) : "\u00b7", `${what}: text of ${c.offset}`);
  }
}

// The highlight is the layout's part of the pointer, byte for byte: every
// cell in view inside it is highlighted in both columns, none outside.
function checkHighlight(pane, layout, pointer, what) {
  const parts = layout.parts.filter((p) => p.json === pointer);
  assert.ok(parts.length > 0, `${what}: the layout has ${pointer}`);
  const start = Math.min(...parts.map((p) => p.offset));
  const end = Math.max(...parts.map((p) => p.offset + p.length));
  assert.deepEqual([pane.selStart, pane.selEnd], [start, end], `${what}: chosen range`);
  const inside = pane.cells.filter((c) => c.offset >= start && c.offset < end);
  assert.equal(inside.length, end - start, `${what}: all ${end - start} bytes in view`);
  for (const c of pane.cells) {
    const want = c.offset >= start && c.offset < end;
    assert.equal(c.sel, want, `${what}: byte ${c.offset} highlighted`);
    assert.equal(c.textSel, want, `${what}: text of byte ${c.offset} highlighted`);
  }
  assert.equal(pane.caret.offset, start, `${what}: the caret on the part's first byte`);
}

function nativeLayout(folder, name, words) {
  const r = spawnSync(path.resolve(required("LMREPORT_NATIVE")), ["--layout-json", name, ...words],
                     { cwd: folder, env: { PATH: process.env.PATH, TZ: kZone }, maxBuffer: 1 << 30 });
  return JSON.parse(r.stdout.toString("utf8"));
}

test("the bytes pane: the start, the middle and the end of the largest module", async () => {
  await setWords({ directory: true, symbols: true });
  const file = fs.readFileSync(path.join(fixtureFolder(), "LARGEST.LM"));
  await pick("LARGEST.LM", file);
  const layout = nativeLayout(workDir, "LARGEST.LM", ["d", "s"]);
  const seen = await look();
  assert.deepEqual(seen.parts, [...layout.parts].sort((a, b) => a.offset - b.offset), "the map's parts are the layout's");
  for (const [tab, n, pointer] of [["sections", 0, "/code_sections/0"], ["directory", 16383, "/directory/16383"], ["symbols", 32766, "/symbols/32766"]]) {
    await chooseTableRow(tab, n);
    const pane = await bytesPane();
    const what = `${tab} row ${n + 1}`;
    checkHighlight(pane, layout, pointer, what);
    checkCells(pane, (o) => file[o], what);
    assert.ok(pane.inDocument <= 16, `${what}: ${pane.inDocument} rows in the document`);
    assert.equal(pane.active, `byte-${pane.selStart}`);
    // The table's offset column is the layout's.
    const row = await page.$eval(`#table-${tab} .row[data-index='${n}']`, (r) => r.children[1].textContent);
    assert.equal(parseInt(row, 16), pane.selStart, what);
  }
  // The last byte, by keyboard: the end mark of the symbol table.
  await page.focus("#bytes");
  await page.keyboard.press("Control+End");
  const end = await bytesPane();
  assert.equal(end.caret.offset, file.length - 1);
  assert.match(end.caret.text, /symbol table end/);
  checkCells(end, (o) => file[o], "the end");
  assert.equal(end.rowHeads.at(-1), `0x${(file.length - 1 - ((file.length - 1) % 16)).toString(16).toUpperCase().padStart(8, "0")}`);
  await page.keyboard.press("Control+Home");
  const start = await bytesPane();
  assert.equal(start.caret.offset, 0);
  assert.equal(start.rowHeads[0], "0x00000000");
  checkCells(start, (o) => file[o], "the start");
  await showTab("report");
  noProblems();
});

test("a 4 GiB sparse module: its report and JSON, its bytes pane's start, middle and end, read in slices", async () => {
  await setWords({ directory: true, symbols: true });
  const example = fs.readFileSync(kExample);
  const name = "SPARSE4G.LM";
  const file = path.join(workDir, name);
  const size = 4 * 1024 ** 3;
  // The example, then a hole to 4 GiB: never written.
  fs.writeFileSync(file, example);
  fs.truncateSync(file, size);
  fs.utimesSync(file, kStamp, kStamp);
  try {
    const layout = nativeLayout(workDir, name, ["d", "s"]);
    assert.equal(layout.file_size, size);
    const runs = Number(await page.getAttribute("body", "data-runs"));
    await page.setInputFiles("#file", file);
    await page.waitForFunction((n) => Number(document.body.dataset.runs) > n, runs, { timeout: 120000 });
    await checkMap({ layout }, size);
    // Above 256 MiB the three runs are made one after another: the report
    // and the document are still the native program's, byte for byte.
    const native = (first) => {
      const r = spawnSync(path.resolve(required("LMREPORT_NATIVE")), [...first, name, "d", "s"],
                          { cwd: workDir, env: { PATH: process.env.PATH, TZ: kZone } });
      return { stdout: r.stdout, stderr: r.stderr, status: r.status };
    };
    await compareWithNative({ title: "4 GiB sparse", words: ["d", "s"] }, { saves: "download", natives: [native([]), native(["--json"]), native(["--layout-json"])] });
    const at = (o) => (o < example.length ? example[o] : 0);
    await chooseTableRow("symbols", 1);
    const chosen = await bytesPane();
    checkHighlight(chosen, layout, "/symbols/1", "symbol 2");
    checkCells(chosen, at, "symbol 2");
    // The middle, through the go to box, in hex and in decimal.
    for (const [typed, offset] of [["0x80000000", 0x80000000], ["3000000000", 3000000000]]) {
      await page.fill("#bytes-goto", typed);
      await page.press("#bytes-goto", "Enter");
      const pane = await bytesPane();
      assert.equal(pane.caret.offset, offset, typed);
      assert.match(pane.caret.text, /unclaimed/, typed);
      checkCells(pane, at, typed);
      assert.ok(pane.rowHeads.includes(`0x${(offset - (offset % 16)).toString(16).toUpperCase().padStart(8, "0")}`), typed);
    }
    await page.fill("#bytes-goto", String(size));
    await page.press("#bytes-goto", "Enter");
    assert.match(await page.textContent("#bytes-goto-message"), /beyond the end/);
    // The end, by keyboard; the view scrolled back with the keys.
    await page.focus("#bytes");
    await page.keyboard.press("Control+End");
    const end = await bytesPane();
    assert.equal(end.caret.offset, size - 1);
    assert.equal(end.rowHeads.at(-1), "0xFFFFFFF0");
    checkCells(end, at, "the end");
    await page.keyboard.press("PageUp");
    assert.equal((await bytesPane()).caret.offset, size - 1 - 16 * end.inDocument);
    await page.keyboard.press("Control+Home");
    const start = await bytesPane();
    assert.equal(start.caret.offset, 0);
    checkCells(start, at, "the start");
    assert.match(start.caret.text, /^0x00000000 \(0\): 50; header.*field signature/);
  } finally {
    fs.rmSync(file, { force: true });
  }
  await showTab("report");
  noProblems();
});

test("a module of 300 MiB read whole, its symbol table behind filler: report, JSON and map as native", async () => {
  await setWords({ directory: true, symbols: true });
  const example = fs.readFileSync(kExample);
  const name = "FILLER300.LM";
  const file = path.join(workDir, name);
  // The example up to its symbol table, then a head of one record with no
  // word table: the rest of the file is filler before that record, which
  // every run reads; above 256 MiB so read, the runs go one after another.
  const at = example.readUInt32LE(0x2c);
  fs.writeFileSync(file, Buffer.concat([example.subarray(0, at), Buffer.from([0xcc, 0xcc, 1, 0, 0, 0])]));
  fs.truncateSync(file, 300 * 1024 * 1024);
  fs.utimesSync(file, kStamp, kStamp);
  try {
    const native = (first) => {
      const r = spawnSync(path.resolve(required("LMREPORT_NATIVE")), [...first, name, "d", "s"],
                          { cwd: workDir, env: { PATH: process.env.PATH, TZ: kZone }, maxBuffer: 1 << 30 });
      return { stdout: r.stdout, stderr: r.stderr, status: r.status };
    };
    const natives = [native([]), native(["--json"]), native(["--layout-json"])];
    assert.notEqual(natives[0].status, 0, "the native run fails on the filler");
    const runs = Number(await page.getAttribute("body", "data-runs"));
    await page.setInputFiles("#file", file);
    await page.waitForFunction((n) => Number(document.body.dataset.runs) > n, runs, { timeout: 120000 });
    const doc = await compareWithNative({ title: "300 MiB of filler", words: ["d", "s"] }, { saves: "download", natives });
    await checkMap(doc, 300 * 1024 * 1024);
  } finally {
    fs.rmSync(file, { force: true });
  }
  await showTab("report");
  noProblems();
});

test("a failed run's stop is marked in the bytes", async () => {
  await setWords({ directory: true, symbols: true });
  const bytes = fs.readFileSync(path.join(fixtureFolder(), "BADSYM.LM"));
  await pick("BADSYM.LM", bytes);
  await showTab("report");
  const doc = await compareWithNative({ title: "bad symbol mark", name: "BADSYM.LM", bytes, words: ["d", "s"], mtime: kStamp }, { saves: false });
  await page.click("#bytes-stop");
  const pane = await bytesPane();
  const stopped = pane.cells.filter((c) => c.stop).map((c) => c.offset);
  assert.deepEqual(stopped, [doc.layout.stop.offset]);
  assert.equal(pane.caret.offset, doc.layout.stop.offset);
  assert.ok(pane.caret.text.includes(`the run stopped here: Error ${doc.status}, ${doc.error.message}`), pane.caret.text);
  noProblems();
});

// Presses Tab until the focus is on what the selector names (at most n
// times), as a keyboard user moves through the page.
async function tabTo(selector, n = 80) {
  for (let i = 0; i < n; i++) {
    await page.keyboard.press("Tab");
    if (await page.evaluate((s) => document.activeElement?.matches(s), selector)) return;
  }
  assert.fail(`Tab never reached ${selector}`);
}

test("by keyboard alone: the example opened, a symbol chosen, its bytes and a field's", async () => {
  await page.reload();
  await page.waitForSelector("body[data-ready=yes]");
  await page.focus("body");
  await tabTo("#example");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => Number(document.body.dataset.runs) > 0);
  await tabTo("[role=tab][aria-selected=true]");
  await page.keyboard.press("End");
  assert.equal(await page.evaluate(() => document.activeElement.dataset.tab), "symbols");
  await tabTo("#table-symbols .scroller");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Enter");
  const stamp = Math.floor(new Date(1989, 5, 21, 14, 5, 36).getTime() / 1000);
  const example = fs.readFileSync(kExample);
  const c = { title: "example by keyboard", name: "PAYROLL.LM", bytes: example, words: ["d", "s"], mtime: stamp };
  const natives = runNativeMany(nativeRuns(c));
  const doc = { layout: JSON.parse(natives[2].stdout.toString("utf8")) };
  const chosen = await bytesPane();
  checkHighlight(chosen, doc.layout, "/symbols/1", "COMPUTE_TAX by keyboard");
  checkCells(chosen, (o) => example[o], "COMPUTE_TAX");
  assert.match(await page.textContent("#bytes-chosen"), /^symbol 2 COMPUTE_TAX: offset 0xF5 \(245\), 20 bytes$/);
  // Into the bytes: the caret on the record's first byte, then on its offs
  // field, named with the value the report prints.
  await tabTo("#bytes");
  const kind = doc.layout.record_kinds.find((k) => k.kind === "symbol");
  const offs = kind.fields.find((f) => f.json === "offs");
  for (let i = 0; i < offs.offset; i++) await page.keyboard.press("ArrowRight");
  const onField = await bytesPane();
  assert.equal(onField.caret.offset, chosen.selStart + offs.offset);
  assert.deepEqual([onField.caret.field, onField.caret.value], ["offs", "02B0"]);
  assert.match(onField.caret.text, /symbol 2 COMPUTE_TAX.*field offs, 2 bytes at \+6, the report's 02B0$/);
  assert.equal(await page.getAttribute("#bytes-caret", "aria-live"), "polite");
  // The field's own button highlights its bytes.
  await tabTo("#bytes-fields button[aria-label^='offs:']");
  await page.keyboard.press("Enter");
  const field = await bytesPane();
  assert.deepEqual(field.cells.filter((c) => c.field).map((c) => c.offset), [chosen.selStart + offs.offset, chosen.selStart + offs.offset + 1]);
  // Enter on a byte highlights its part: the word table, from the bytes.
  await page.focus("#bytes");
  await page.keyboard.press("Control+Home");
  const words = doc.layout.parts.find((p) => p.kind === "word_table");
  for (let i = 0; i < Math.floor(words.offset / 16); i++) await page.keyboard.press("ArrowDown");
  for (let i = 0; i < words.offset % 16; i++) await page.keyboard.press("ArrowRight");
  await page.keyboard.press("Enter");
  const part = await bytesPane();
  assert.deepEqual([part.selStart, part.selEnd], [words.offset, words.offset + words.length]);
  await showTab("report");
  await compareWithNative(c, { saves: false, natives });
  noProblems();
});
