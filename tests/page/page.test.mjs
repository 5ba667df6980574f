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
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";

import { launch } from "./browser.mjs";
import { cases, fixtureFolder, kExample, kHostile, kStamp, required, runNative, runNativeMany } from "./compare.mjs";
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
// (the report, the status and the error line), the map's parts, the symbol
// records' lengths in the map (with status 0) and where the map says
// reading stopped. An element is visible as the driver judges it: a box of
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
    const parts = [...document.querySelectorAll("#map-bar .region")].map((d) =>
      ({ kind: d.dataset.kind, start: Number(d.dataset.start), end: Number(d.dataset.end), unread: d.classList.contains("unread") }));
    // Every record is a whole record: length byte and 8 bytes, then the name.
    const records = status !== 0 ? null : [...document.querySelectorAll("#map-bar .region.symbols")]
      .flatMap((d) => d.region.pieces.filter((p) => p.label !== "filler").map((p) => p.end - p.start));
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
    return { report, linesInDocument, status, errorLine: visible(line) ? line.textContent : null, parts, records, stop, armed: arm };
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
// runs as text and as JSON when made already.
async function compareWithNative(c, { saves = "capture", seen = null, natives = null } = {}) {
  const [nativeText, nativeJson] = natives ?? [runNative({ ...c, json: false }), runNative({ ...c, json: true })];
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
  return JSON.parse(nativeJson.stdout.toString("utf8"));
}

// The map against the document: the header, the code section table, the
// directory and the symbol table where the header places them, with the
// lengths of what the run read; the parts together cover the file; seen is
// a look already taken at the page as it is now.
async function checkMap(doc, length, seen = null) {
  const { parts, records } = seen ?? (await look());
  const kinds = (k) => parts.filter((p) => p.kind === k);
  let covered = 0;
  for (const p of parts) {
    assert.ok(p.start <= covered || p.kind !== "unclaimed", "parts in file order");
    assert.ok(p.end <= length && p.start < p.end);
    covered = Math.max(covered, p.end);
  }
  assert.equal(covered, length, "the parts cover the file");
  if (length === 0) assert.equal(parts.length, 0);
  if (!doc.header) return parts;
  assert.deepEqual(kinds("header")[0], { kind: "header", start: 0, end: 64, unread: false });
  const sections = doc.header.code_sections_listed;
  if (sections > 0 && length > 64) {
    const [table] = kinds("code_sections");
    assert.equal(table.start, 64);
    assert.equal(table.end, Math.min(64 + 32 * sections, length));
  }
  if (Array.isArray(doc.directory) && doc.status === 0) {
    const [dir] = kinds("directory");
    assert.equal(dir.start, doc.header.directory_offset);
    assert.equal(dir.end - dir.start, 4 + 30 * doc.directory.length);
  }
  if (Array.isArray(doc.symbols) && doc.status === 0) {
    const [head] = kinds("symbol_head");
    assert.equal(head.start, doc.header.symbol_table_offset);
    const [end] = kinds("symbol_end");
    assert.equal(end.end, length, "the end mark closes the file");
    assert.deepEqual(records, doc.symbols.map((s) => 9 + [...s.symbol_name].length));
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
  for (const kind of ["header", "code_sections", "directory", "filler", "symbol_end"]) {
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
    await page.locator("#map-bar .region.directory").first().hover();
    await page.waitForSelector("#map-tip:not([hidden])");
    await page.screenshot({ path: path.join(folder, file) });
    assert.ok(fs.statSync(path.join(folder, file)).size > 10000);
    await page.mouse.move(0, 0);
  }
  await page.setViewportSize({ width: 1280, height: 1000 });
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
  const natives = runNativeMany(list.flatMap((c) => [{ ...c, json: false }, { ...c, json: true }]));
  for (const [i, c] of list.entries()) {
    await pick(c.name, c.bytes);
    const seen = await look({ arm: true });
    const doc = await compareWithNative(c, { seen, natives: natives.slice(2 * i, 2 * i + 2) });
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
  const natives = runNativeMany([{ ...c, json: false }, { ...c, json: true }]);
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
  assert.equal(focused, "code_sections");
  assert.match(await page.textContent("#map-tip"), /^code section table, 2 entries.*offset 0x40 \(64\), 64 bytes/);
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
