// The page: opens a file the user picks or drops, runs lmreport on it three
// times (the text report, the --json document and the --layout-json layout,
// with the same words) in three workers side by side that read the file a
// piece at a time, and shows the report, the records as tables, the map of
// the file and its bytes.
import { listingWords, displayText } from "./lmreport.mjs";
import { nameText } from "./names.mjs";
import { kAttributeFlags } from "./attribute_flags.mjs";
import { kExampleBase64 } from "./example.mjs";
import { watchEdges } from "./scroll_edges.mjs";

const $ = (id) => document.getElementById(id);
// Numbers in hex as the report prints them: upper case, zero-filled, no 0x.
const hex = (n, width = 0) => n.toString(16).toUpperCase().padStart(width, "0");
const plural = (n, one, many) => `${n.toLocaleString("en-US")} ${n === 1 ? one : many}`;

function base64Bytes(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// ---- Names, shown one way everywhere ------------------------------------------

// Control characters but the line feed, format characters (bidi overrides
// and marks, zero widths) and line or paragraph separators, shown as their
// code points instead of acting on the text around them.
const kHidden = /(?!\n)[\p{Cc}\p{Cf}\p{Zl}\p{Zp}]/u;
const kHiddenAll = /(?!\n)[\p{Cc}\p{Cf}\p{Zl}\p{Zp}]/gu;

const codePoint = (c) => `U+${hex(c.codePointAt(0), 4)}`;
// A hidden character as it is shown: its code point between marks.
const marked = (c) => `\u2039${codePoint(c)}\u203a`;

// A text as it is shown, for filters and sizes: each hidden character as
// its marked code point.
function shownText(text) {
  return kHidden.test(text) ? text.replace(kHiddenAll, marked) : text;
}

// Puts a text into an element: each hidden character a marked element of
// its code point, a form feed (in the report) a page break.
function putText(element, text) {
  if (!kHidden.test(text)) {
    element.textContent = text;
    return;
  }
  element.textContent = "";
  let from = 0;
  for (const m of text.matchAll(kHiddenAll)) {
    if (m.index > from) element.append(text.slice(from, m.index));
    const mark = document.createElement("span");
    if (m[0] === "\f") {
      mark.className = "page-break";
      mark.textContent = "\f";
    } else {
      mark.className = "ctl";
      mark.title = `character ${codePoint(m[0])}`;
      mark.textContent = marked(m[0]);
    }
    element.append(mark);
    from = m.index + m[0].length;
  }
  if (from < text.length) element.append(text.slice(from));
}

// ---- The workers -------------------------------------------------------------

// The workers' script, held in the page as text, started from a blob: URL
// (the page's policy allows workers from there and nothing else).
const workerUrl = URL.createObjectURL(new Blob([$("worker-source").textContent], { type: "text/javascript" }));

// The program, compiled once here and posted to each worker as it starts:
// one compilation and one copy of its code for the three runs, not three.
const compiled = WebAssembly.compile(base64Bytes($("wasm-source").textContent.trim()));

// One worker for each run; a run asked for while one reads stops it, and a
// fresh worker takes the next. The bytes pane's reads go to the layout's
// worker between runs.
function makeRunner() {
  let worker = null;
  let ready = null;
  let jobs = new Map();
  const start = () => {
    worker = new Worker(workerUrl);
    const mine = new Map();
    jobs = mine;
    const starting = worker;
    ready = new Promise((resolve, reject) => {
      compiled.then((module) => starting.postMessage({ module }), reject);
      worker.onmessage = (e) => {
        if (e.data.ready) resolve();
        else if (e.data.failed && e.data.id === undefined) reject(new Error(e.data.failed));
        else if (mine.has(e.data.id)) {
          const j = mine.get(e.data.id);
          if (e.data.progress !== undefined) j.progress?.(e.data.progress);
          else {
            mine.delete(e.data.id);
            if (e.data.failed) j.reject(new Error(e.data.failed));
            else j.resolve(e.data.done);
          }
        }
      };
      worker.onerror = (e) => {
        e.preventDefault();
        const failure = new Error(e.message || "the worker failed");
        reject(failure);
        for (const j of mine.values()) j.reject(failure);
        mine.clear();
      };
    });
  };
  start();
  let next = 0;
  const ask = (message, progress, kind) => {
    const id = ++next;
    const mine = jobs;
    return ready.then(() => new Promise((resolve, reject) => {
      mine.set(id, { resolve, reject, progress, kind });
      worker.postMessage({ ...message, id });
    }));
  };
  return {
    ready: () => ready,
    run(message, progress) {
      if ([...jobs.values()].some((j) => j.kind === "run")) {
        // Stops the run still reading: its answer is no longer wanted.
        for (const j of jobs.values()) j.reject(new Error("stopped"));
        worker.terminate();
        start();
      }
      return ask(message, progress, "run");
    },
    // A fresh worker in place of this one, which no run or read holds:
    // whatever the last run left in it goes with it.
    restart() {
      if (jobs.size > 0) return;
      worker.terminate();
      start();
    },
    read(file, offset, length) {
      return ask({ file, bytesAt: offset, length }, null, "read");
    },
  };
}

const runners = { text: makeRunner(), json: makeRunner(), layout: makeRunner() };

// The file open now: { file, name, fileName, lastModified }, and the last
// run's outputs.
let current = null;
let last = null;
let runCount = 0;

// ---- The words -------------------------------------------------------------

function words() {
  return listingWords({ directory: $("directory").checked, symbols: $("symbols").checked, tag: $("tag").value });
}

// The command line a POSIX shell user types for the run, the tag quoted.
function commandLine(name) {
  const quote = (w) => (/^[A-Za-z0-9._\/-]+$/.test(w) ? w : `'${w.replace(/'/g, "'\\''")}'`);
  return ["lmreport", name, ...words()].map(quote).join(" ");
}

function showCommand() {
  $("command").textContent = commandLine(current ? current.name : "NAME");
}

$("symbols").addEventListener("change", () => {
  // Two words list the symbol table, and the directory with it.
  if ($("symbols").checked) $("directory").checked = true;
  rerun();
});
$("directory").addEventListener("change", () => {
  if (!$("directory").checked) $("symbols").checked = false;
  rerun();
});
$("tag").addEventListener("input", rerun);

function rerun() {
  showCommand();
  if (current) run();
}

// ---- Opening a file --------------------------------------------------------

// The NAME word that opens a file of this name in the run's folder: a name
// that begins as an option does (--help, -h, --json) or as an absolute path
// is given as ./NAME, as a shell user would type it, so that the program
// opens the file instead of taking an option.
function nameWord(name) {
  return /^[-/]/.test(name) ? `./${name}` : name;
}

function open(file, lastModified = file.lastModified) {
  // The name's last component has no ".": lmreport appends ".LM", so the
  // file is held under that name, as a command line user would have it.
  const plain = !file.name.replace(/^.*[\\:/]/, "").includes(".");
  current = { file, name: nameWord(file.name), fileName: plain ? `${file.name}.LM` : file.name, lastModified };
  showCommand();
  run();
}

$("file").addEventListener("change", () => {
  const file = $("file").files[0];
  if (file) open(file);
  $("file").value = "";
});
// The example module, built into the page, stamped with its own link time
// in the browser's local time.
$("example").addEventListener("click", () => {
  const stamp = new Date(1989, 5, 21, 14, 5, 36).getTime();
  open(new File([base64Bytes(kExampleBase64)], "PAYROLL.LM", { lastModified: stamp }));
});
// The drop zone takes a file dragged onto the page; from the keyboard, the
// file picker inside it is the way to a file.
const drop = $("drop");
for (const type of ["dragenter", "dragover"])
  document.addEventListener(type, (e) => {
    e.preventDefault();
    drop.classList.add("over");
  });
document.addEventListener("dragleave", (e) => {
  if (e.relatedTarget === null) drop.classList.remove("over");
});
document.addEventListener("drop", (e) => {
  e.preventDefault();
  drop.classList.remove("over");
  const file = e.dataTransfer.files[0];
  if (file) open(file);
});

// ---- A run -----------------------------------------------------------------

// The steps of the last run, as performance measures named "lmreport
// STEP" (the benchmarks read them): each run's time in its worker, its
// document's parse and packing there and its way across to the page, from
// the run's start to its answer; then the page's own steps. Each new run's
// measures replace the last's.
const kSteps = "lmreport ";

function measureRun(started, answers, marks) {
  for (const entry of performance.getEntriesByType("measure")) if (entry.name.startsWith(kSteps)) performance.clearMeasures(entry.name);
  const origin = performance.timeOrigin;
  for (const [what, { timing, arrived }] of Object.entries(answers)) {
    const posted = timing.posted - origin;
    const ranTo = posted - timing.packed - timing.parsed;
    performance.measure(`${kSteps}${what} run`, { start: started, end: Math.max(started, ranTo) });
    if (timing.parsed) performance.measure(`${kSteps}${what} parse`, { start: ranTo, duration: timing.parsed });
    performance.measure(`${kSteps}${what} pack`, { start: posted - timing.packed, duration: timing.packed });
    performance.measure(`${kSteps}${what} across`, { start: posted, end: Math.max(posted, arrived) });
  }
  let from = started;
  for (const [what, at] of marks) {
    performance.measure(`${kSteps}${what}`, { start: from, end: at });
    from = at;
  }
}

// Above this size the three runs are made one after another, not side by
// side, where the first reads more than this. Each run reads what the
// program reads, all of a file that ends in filler; the slices the browser
// reads a file in are freed late, so three runs side by side held up to
// three times the memory of one (a GiB of filler: 730 MiB against
// 370 MiB, in 2.8 s against 8.4 s).
const kSideBySide = 256 << 20;

async function run() {
  const started = performance.now();
  const asked = current;
  const message = { file: asked.file, name: asked.name, fileName: asked.fileName, lastModified: asked.lastModified, words: words() };
  $("result").setAttribute("aria-busy", "true");
  const oneByOne = asked.file.size > kSideBySide;
  let which = "";
  const progress = (offset) => {
    $("notice").hidden = false;
    $("notice").textContent = `Reading ${asked.file.name}${which}: ${plural(offset, "byte", "bytes")} of ${asked.file.size.toLocaleString("en-US")} read`;
  };
  const answers = {};
  const ask = (mode) => runners[mode].run({ ...message, mode }, progress).then((done) => {
    answers[mode] = { timing: done.timing, arrived: performance.now() };
    return done;
  });
  let text;
  let json;
  let layout;
  try {
    if (oneByOne) {
      // The report's run first; the other two one after another if it read
      // more than kSideBySide bytes, else side by side. The report's and
      // the document's workers are not asked again until the next run, so
      // each is replaced once it has answered.
      which = " for the report (1 of 3)";
      text = await ask("text");
      runners.text.restart();
      if (current !== asked) return;
      if (text.bytesRead > kSideBySide) {
        which = " for the document (2 of 3)";
        json = await ask("json");
        runners.json.restart();
        if (current !== asked) return;
        which = " for the layout (3 of 3)";
        layout = await ask("layout");
      } else {
        // The other two runs read what the first read: little.
        which = "";
        [json, layout] = await Promise.all([ask("json"), ask("layout")]);
      }
    } else [text, json, layout] = await Promise.all([ask("text"), ask("json"), ask("layout")]);
  } catch (e) {
    if (e.message === "stopped") return;
    // The program itself failed (it never should): say so, keep the page.
    showFailure(`The WebAssembly program failed: ${e.message}`);
    return;
  }
  if (current !== asked) return;
  const ran = performance.now();
  json.readError ??= layout.readError;
  json.records = recordLists(json);
  const doc = json.doc;
  const map = layout.layout ? layoutMap(layout.layout, json, asked.file.size) : null;
  last = { text, json, doc, map, name: asked.file.name };
  $("result").hidden = false;
  $("result").removeAttribute("aria-busy");
  showSummary(text, json, doc);
  showReport(text);
  const reported = performance.now();
  if (map) showMap(map);
  else clearMap();
  const mapped = performance.now();
  showTables(doc, json.records, map);
  const tabled = performance.now();
  bytes.show(asked.file, map);
  const drawn = performance.now();
  document.body.dataset.runs = String(++runCount);
  measureRun(started, answers, [["runs", ran], ["report", reported], ["map", mapped], ["tables", tabled], ["bytes pane", drawn]]);
  // How long each step took, in ms: the three runs in the workers and their
  // answers, the report, the map's, the tables' and the bytes pane's drawing.
  document.body.dataset.timing = [ran - started, reported - ran, mapped - reported, tabled - mapped, drawn - tabled].map((t) => t.toFixed(1)).join(" ");
}

function clearMap() {
  for (const id of ["map-bar", "map-key", "map-end"]) $(id).textContent = "";
  $("map-legend").tBodies[0].textContent = "";
  $("map-stop").hidden = true;
}

// A failure of the page itself, not of the run: nothing of the file before
// stays shown.
function showFailure(message) {
  last = null;
  for (const id of ["stderr", "table-header", "table-sections", "table-directory", "table-symbols"]) $(id).textContent = "";
  clearMap();
  bytes.show(null, null);
  report.show(null);
  $("file-name").textContent = "";
  $("file-size").textContent = "";
  $("notice").hidden = true;
  delete $("status").dataset.status;
  $("result").hidden = false;
  $("result").removeAttribute("aria-busy");
  $("status").textContent = "failed";
  $("status").className = "failed";
  $("headline").hidden = false;
  $("headline").textContent = message;
  $("error-line").hidden = true;
  document.body.dataset.runs = String(++runCount);
}

function showSummary(text, json, doc) {
  putText($("file-name"), nameText(doc.file) ?? current.fileName);
  $("file-size").textContent = plural(current.file.size, "byte", "bytes");
  const status = $("status");
  status.dataset.status = String(text.status);
  // Why a read failed, in the browser's words: the run's own failure is
  // the program's read error.
  const readError = text.readError ?? json.readError;
  $("notice").hidden = readError === null;
  $("notice").textContent = readError === null ? "" : `The browser could not read ${current.file.name}: ${readError}`;
  const headline = $("headline");
  if (text.status === 0) {
    status.textContent = "status 0: the report is complete";
    status.className = "";
    headline.hidden = true;
    $("error-line").hidden = true;
  } else {
    // The program's own words for what went wrong, with its number.
    status.textContent = `status ${text.status}`;
    status.className = "failed";
    headline.hidden = false;
    headline.textContent = "";
    const words = document.createElement("strong");
    putText(words, doc.error ? nameText(doc.error.message) : `the run ended with status ${text.status}`);
    const number = document.createElement("span");
    number.className = "number";
    number.textContent = doc.error ? `Error ${String(doc.error.number).padStart(3, "0")}, status ${text.status}` : `status ${text.status}`;
    headline.append(words, " ", number);
    // The failure messages and the error line: what the run copies to
    // standard error, the document's run without the banner.
    putText($("error-line"), `${displayText(json.stderr).trimEnd()}\nstatus ${text.status}`);
    $("error-line").hidden = false;
  }
}

// ---- The report ------------------------------------------------------------

// The report's lines, only those in view in the document, each as the
// command line prints it; with find.
const kLineHeight = 17;

const report = (() => {
  const box = $("report");
  const body = $("report-lines");
  let stdout = new Uint8Array(0);
  let starts = new Uint32Array([0, 1]);
  let lines = [];  // decoded as asked for
  let found = -1;
  let drawn = "";
  const count = () => starts.length - 1;
  const line = (n) => (lines[n] ??= displayText(stdout.subarray(starts[n], starts[n + 1] - 1)));
  function draw(force = false) {
    const top = box.scrollTop;
    const height = box.clientHeight || 480;
    const first = Math.max(0, Math.floor(top / kLineHeight) - 10);
    const end = Math.min(count(), Math.ceil((top + height) / kLineHeight) + 10);
    const key = `${first}:${end}`;
    if (!force && key === drawn) return;
    drawn = key;
    const fragment = document.createDocumentFragment();
    for (let n = first; n < end; n++) {
      const div = document.createElement("div");
      div.className = n === found ? "line found" : "line";
      div.style.top = `${n * kLineHeight}px`;
      div.dataset.line = String(n);
      putText(div, line(n));
      fragment.append(div);
    }
    body.replaceChildren(fragment);
  }
  box.addEventListener("scroll", () => draw());
  function show(result) {
    stdout = result ? result.stdout : new Uint8Array(0);
    starts = result ? result.lineStarts : new Uint32Array([0, 1]);
    lines = [];
    found = -1;
    box.dataset.lines = String(result ? count() : 0);
    body.style.height = `${(result ? count() : 0) * kLineHeight}px`;
    // A short report's box is no taller than its lines.
    box.style.height = `min(36rem, 70vh, ${(result ? count() : 1) * kLineHeight + 20}px)`;
    box.scrollTop = 0;
    $("find-count").textContent = "";
    if (result) draw(true);
    else body.replaceChildren();
  }
  // The next line from the one found (or the top) that holds the text, as
  // shown, in either case.
  function find(step) {
    const wanted = $("find").value.toLowerCase();
    if (wanted === "" || count() === 0) {
      found = -1;
      $("find-count").textContent = "";
      draw(true);
      return;
    }
    const n = count();
    let at = found < 0 ? (step > 0 ? -1 : n) : found;
    for (let k = 0; k < n; k++) {
      at = (at + step + n) % n;
      if (shownText(line(at)).toLowerCase().includes(wanted)) {
        found = at;
        $("find-count").textContent = `line ${(at + 1).toLocaleString("en-US")} of ${n.toLocaleString("en-US")}`;
        box.scrollTop = Math.max(0, at * kLineHeight - box.clientHeight / 2);
        draw(true);
        return;
      }
    }
    found = -1;
    $("find-count").textContent = "not found";
    draw(true);
  }
  const text = () => {
    const all = [];
    for (let n = 0; n < count(); n++) all.push(shownText(line(n)).replaceAll("\u2039U+000C\u203a", "\f"));
    return all.join("\n");
  };
  return { show, find, redraw: () => draw(true), text };
})();

$("find").addEventListener("input", () => report.find(1));
$("find").addEventListener("keydown", (e) => {
  if (e.key === "Enter") {
    e.preventDefault();
    report.find(e.shiftKey ? -1 : 1);
  }
});
$("find-next").addEventListener("click", () => report.find(1));
$("find-previous").addEventListener("click", () => report.find(-1));
// A printed page holds the whole report, laid out only for the print.
window.addEventListener("beforeprint", () => {
  if (last) $("print-report").textContent = report.text();
});
window.addEventListener("afterprint", () => ($("print-report").textContent = ""));

function showReport(text) {
  report.show(text);
  putText($("stderr"), displayText(text.stderr));
}

// Chromium saves nothing under a name longer than it allows (some 250
// bytes with the extension, counted in UTF-8): a longer stem is cut, at a
// character, and the page says so.
const kSaveNameBytes = 200;

function saveName(extension) {
  let stem = last.name.replace(/\.[^.\\:/]*$/, "");
  const encoder = new TextEncoder();
  if (encoder.encode(stem).length <= kSaveNameBytes) return { name: `${stem}${extension}`, cut: false };
  const kept = [];
  let bytes = 0;
  for (const c of stem) {
    bytes += encoder.encode(c).length;
    if (bytes > kSaveNameBytes) break;
    kept.push(c);
  }
  return { name: `${kept.join("")}${extension}`, cut: true };
}

function save(bytes, extension, type) {
  if (!last) return;
  const { name, cut } = saveName(extension);
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
  $("notice").hidden = !cut;
  $("notice").textContent = cut ? `The module's name is too long for a saved file's: saved as ${name}` : "";
}
$("save-txt").addEventListener("click", () => last && save(last.text.stdout, ".txt", "text/plain"));
$("save-json").addEventListener("click", () => last && save(last.json.stdout, ".json", "application/json"));

// ---- The map ---------------------------------------------------------------

const hex0x = (n) => `0x${hex(n)}`;

// The layout's kinds of part in plain words, as its table names them, and
// what each is, for users: the sizes, offsets and marks come from the
// layout itself.
const kKinds = {
  header: { words: "header", many: "header", meaning: "the module's header: its mark, name, versions, link time, data segment figures, attribute flags, the code section count and where the two tables lie" },
  code_section: { words: "code section", many: "code sections", meaning: "an entry of the code section table: a section's name, placement and length" },
  directory_head: { words: "directory head", many: "directory head", meaning: "the object module directory's head: its mark and its count of entries" },
  directory_entry: { words: "directory entry", many: "directory entries", meaning: "an entry of the object module directory: an object module linked in" },
  symbol_head: { words: "symbol table head", many: "symbol table head", meaning: "the symbol table's head: its mark, the record count and the size of the word table" },
  word_table: { words: "word table", many: "word tables", meaning: "the symbol table's word table, passed over unread" },
  symbol: { words: "symbol", many: "symbols", meaning: "a symbol record: its name's length, iC, ownx, sect, offs, fl and the name" },
  filler: { words: "filler", many: "filler", meaning: "zero filler bytes before a symbol record" },
  symbol_end: { words: "symbol table end", many: "symbol table end", meaning: "the zero byte after the last record and the end mark" },
  unclaimed: { words: "unclaimed", many: "unclaimed", meaning: "bytes that no part the run read claims" },
};
const kindOf = (kind) => kKinds[kind] ?? { words: kind.replaceAll("_", " "), many: kind.replaceAll("_", " "), meaning: "" };

// A JSON Pointer's element of the document, or undefined.
function pointed(doc, pointer) {
  if (typeof pointer !== "string") return undefined;
  let at = doc;
  for (const key of pointer.split("/").slice(1)) {
    if (at === null || typeof at !== "object") return undefined;
    at = at[key.replaceAll("~1", "/").replaceAll("~0", "~")];
  }
  return at;
}

// The --json run's lists of records as the worker outlined them (see
// outline in worker.mjs): for each, { count, record(i), shown(i, m) }, its
// record i parsed from its line of the document when first asked for, and
// its member m's name as the page shows it; each kept once made. The
// document is decoded whole when a record is first wanted, where each byte
// is one character (a call of the decoder a line costs more), else a line
// at a time.
function recordLists(json) {
  const { stdout, lineStarts: starts } = json;
  const decoder = new TextDecoder();
  let text = null;
  const line = (n) => {
    text ??= decoder.decode(stdout);
    if (text.length === stdout.length) return text.slice(starts[n], starts[n + 1] - 1);
    return decoder.decode(stdout.subarray(starts[n], starts[n + 1] - 1));
  };
  const lists = {};
  for (const [key, { first, count }] of Object.entries(json.lists ?? {})) {
    const made = new Array(count);
    const names = new Map();
    const record = (i) => {
      if (!(i >= 0 && i < count)) return undefined;
      let r = made[i];
      if (r === undefined) {
        const t = line(first + i);
        r = made[i] = JSON.parse(t.endsWith(",") ? t.slice(0, -1) : t);
      }
      return r;
    };
    const shown = (i, m) => {
      let column = names.get(m);
      if (!column) names.set(m, (column = new Array(count)));
      return (column[i] ??= nameText(record(i)?.[m] ?? null));
    };
    lists[key] = { count, record, shown };
  }
  return lists;
}

// The element of the --json run's answer a layout's pointer names: a
// record of one of its lists, or a member of the document.
function recordAt(json, list, index, pointer) {
  const key = list.slice(1);
  if (index >= 0 && Object.hasOwn(json.records, key)) return json.records[key].record(index);
  return pointed(json.doc, pointer);
}

// The map from the layout of the run, as the worker packed it (packLayout
// in worker.mjs), and the --json run's answer: the parts in file order,
// each made when first asked for as an object with its label as the
// layout's table words it (kind, number, name: the record's first text
// among its kind's fields), the record kind's fields and whether the part
// holds its record whole; the regions the bar draws; the stop.
function layoutMap(layout, json, fileSize) {
  const length = layout.file_size ?? fileSize;
  const kinds = new Map(layout.record_kinds.map((k) => [k.kind, k]));
  const packed = layout.parts;
  const count = packed.count;
  const made = new Map();
  // Part i, made once: a module has up to some 98,000 parts, most never
  // shown.
  function part(i) {
    let p = made.get(i);
    if (p) return p;
    const kindName = layout.kinds[packed.kind[i]];
    const kind = kinds.get(kindName) ?? null;
    const list = packed.list[i] >= 0 ? layout.lists[packed.list[i]] : null;
    const index = packed.index[i];
    const pointer = list === null ? null : index >= 0 ? `${list}/${index}` : list;
    const number = index >= 0 ? index + 1 : null;
    let record;
    let label;
    p = {
      kind: kindName, start: packed.start[i], end: packed.start[i] + packed.length[i], json: pointer, number, recordKind: kind,
      whole: packed.whole[i] === 1,
      get record() {
        if (record === undefined) record = (list === null ? null : recordAt(json, list, index, pointer)) ?? null;
        return record;
      },
      get label() {
        if (label !== undefined) return label;
        let name = null;
        if (number !== null && kind && this.record)
          for (const f of kind.fields) if (f.json && typeof this.record[f.json] === "string") {
            name = nameText(this.record[f.json]);
            break;
          }
        label = [kindOf(kindName).words, number, name].filter((w) => w !== null && w !== "").join(" ");
        return label;
      },
    };
    made.set(i, p);
    return p;
  }
  // The part that holds a byte, among parts lo to hi, or null.
  function partAt(offset, lo = 0, hi = count - 1) {
    if (hi < lo) return null;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (packed.start[mid] <= offset) lo = mid;
      else hi = mid - 1;
    }
    return offset >= packed.start[lo] && offset < packed.start[lo] + packed.length[lo] ? part(lo) : null;
  }
  const regions = layout.regions.map((r) => {
    const region = {
      kind: layout.kinds[r.kind], start: r.start, end: r.end, size: r.last - r.first + 1, firstPart: part(r.first),
      partAt: (offset) => partAt(offset, r.first, r.last),
      // Every part, for whoever asks for them all.
      get parts() {
        return Array.from({ length: r.last - r.first + 1 }, (_, k) => part(r.first + k));
      },
    };
    const first = region.firstPart;
    const lastPart = part(r.last);
    if (region.size === 1) region.label = first.label;
    else if (first.number !== null && lastPart.number !== null)
      region.label = `${kindOf(region.kind).many} ${first.number.toLocaleString("en-US")} to ${lastPart.number.toLocaleString("en-US")}${r.mixed ? " with filler" : ""}`;
    else region.label = `${kindOf(region.kind).many}, ${plural(region.size, "part", "parts")}`;
    return region;
  });
  const s = layout.stop;
  const stop = s ? { offset: s.offset, wantedStart: s.wanted_offset, wantedEnd: s.wanted_offset + s.wanted_length, kind: s.kind,
                     number: layout.error?.number ?? layout.status, message: layout.error?.message ?? "", status: layout.status } : null;
  // The span of a list's record i (or of the record a list's name points
  // at, i 0) and its first part's index, or null.
  function span(list, i) {
    const at = layout.lists.indexOf(list);
    const spans = at < 0 ? null : layout.spans[at];
    return spans && i < spans.first.length && spans.first[i] >= 0 ? { start: spans.start[i], end: spans.end[i], first: spans.first[i] } : null;
  }
  // Where the record a pointer names lies: { start, end, part }, part its
  // first; or undefined.
  function rangeOf(pointer) {
    const slash = pointer.lastIndexOf("/");
    const numbered = slash > 0 && /^\d+$/.test(pointer.slice(slash + 1));
    const found = numbered ? span(pointer.slice(0, slash), Number(pointer.slice(slash + 1))) : span(pointer, 0);
    return found ? { start: found.start, end: found.end, part: part(found.first) } : undefined;
  }
  // Where a list's record i starts, or null.
  const startOf = (list, i) => span(list, i)?.start ?? null;
  return { length, count, part, partAt, regions, stop, rangeOf, startOf };
}

// A record's field that holds the byte rel bytes into the part, where the
// part holds its record whole.
function fieldAt(part, rel) {
  if (!part || !part.whole) return null;
  return part.recordKind.fields.find((f) => rel >= f.offset && rel < f.offset + (f.size ?? part.end - part.start - f.offset)) ?? null;
}

const pad2 = (n) => String(n).padStart(2, "0");

// Hex widths of the numbers the report prints in hex, by kind and member.
const kReportHex = {
  symbol: { fl: 2, iC: 2, sect: 4, offs: 4, ownx: 4 },
  directory_entry: { fl: 2 },
};

// A member of a record as the report prints it: a number in hex where the
// report has it so (offs 02B0), a version as major.minor, a time as HH:MM,
// a date as MM/DD/YY, a name as its bytes are shown.
function reportValue(kind, member, value) {
  if (value === null || value === undefined) return null;
  if (typeof value === "string") return nameText(value);
  if (typeof value === "boolean") return value ? "yes" : "no";
  if (typeof value === "number") {
    const width = kReportHex[kind]?.[member];
    if (width) return hex(value, width);
    return member === "attribute_flags" ? `0x${hex(value, 2)}` : String(value);
  }
  if ("major" in value) return `${value.major}.${value.minor}`;
  if ("hour" in value) return `${pad2(value.hour)}:${pad2(value.minute)}`;
  if ("year" in value) return `${pad2(value.month)}/${pad2(value.day)}/${pad2(value.year % 100)}`;
  return JSON.stringify(value);
}

// The bar's scale: piecewise linear between the regions' edges, each stretch
// that holds bytes at least kMinPercent of the bar wide.
const kMinPercent = 0.6;

function scaleOf(map) {
  const edges = new Set([0, map.length]);
  for (const r of map.regions) {
    edges.add(r.start);
    edges.add(r.end);
  }
  if (map.stop) edges.add(Math.min(map.stop.offset, map.length));
  const points = [...edges].sort((a, b) => a - b);
  const widths = [];
  for (let i = 1; i < points.length; i++) {
    const span = points[i] - points[i - 1];
    widths.push(span === 0 ? 0 : Math.max(kMinPercent, (100 * span) / Math.max(map.length, 1)));
  }
  const total = widths.reduce((a, b) => a + b, 0) || 1;
  const at = [0];
  for (const w of widths) at.push(at[at.length - 1] + (100 * w) / total);
  const x = (offset) => {
    let lo = 0;
    let hi = points.length - 1;
    while (lo < hi - 1) {
      const mid = (lo + hi) >> 1;
      if (points[mid] <= offset) lo = mid;
      else hi = mid;
    }
    if (offset >= points[hi]) return at[hi];
    const span = points[hi] - points[lo];
    return at[lo] + (span ? ((offset - points[lo]) / span) * (at[hi] - at[lo]) : 0);
  };
  return { x };
}

function describeRange(start, end) {
  return `offset ${hex0x(start)} (${start.toLocaleString("en-US")}), ${plural(end - start, "byte", "bytes")}`;
}

function showMap(map) {
  const bar = $("map-bar");
  bar.textContent = "";
  $("map-end").textContent = `${hex0x(map.length)} (${plural(map.length, "byte", "bytes")})`;
  const scale = scaleOf(map);
  const tbody = $("map-legend").tBodies[0];
  tbody.textContent = "";
  for (const [i, r] of map.regions.entries()) {
    const div = document.createElement("div");
    // One part of the bar takes Tab; the arrow keys move between them.
    div.tabIndex = i === 0 ? 0 : -1;
    div.className = `region ${r.kind}`;
    div.style.left = `${scale.x(r.start)}%`;
    div.style.width = `${Math.max(scale.x(r.end) - scale.x(r.start), 0.3)}%`;
    div.dataset.kind = r.kind;
    div.dataset.start = String(r.start);
    div.dataset.end = String(r.end);
    div.setAttribute("role", "button");
    div.setAttribute("aria-label", `${r.label}: ${describeRange(r.start, r.end)}; Enter shows its bytes`);
    div.region = r;
    bar.append(div);
    const tr = tbody.insertRow();
    for (const cell of [r.label, hex(r.start, 4), (r.end - r.start).toLocaleString("en-US")]) tr.insertCell().textContent = cell;
  }
  bar.setAttribute("aria-label", `map of ${plural(map.length, "byte", "bytes")} in ${plural(map.regions.length, "part", "parts")}`);
  const key = $("map-key");
  key.textContent = "";
  for (const kind of new Set(map.regions.map((r) => r.kind))) {
    const item = document.createElement("span");
    const swatch = document.createElement("i");
    swatch.className = `region-swatch ${kind}`;
    item.append(swatch, kindOf(kind).words);
    key.append(item);
  }
  const stopBox = $("map-stop");
  if (map.stop) {
    const s = map.stop;
    const offset = Math.min(s.offset, map.length);
    const mark = document.createElement("div");
    mark.className = "stop-mark";
    mark.style.left = `${scale.x(offset)}%`;
    bar.append(mark);
    if (s.wantedEnd > s.wantedStart) {
      const wanted = document.createElement("div");
      wanted.className = "wanted";
      const from = scale.x(Math.min(s.wantedStart, map.length));
      wanted.style.left = `${from}%`;
      wanted.style.width = `${Math.max(scale.x(Math.min(s.wantedEnd, map.length)) - from, 0.4)}%`;
      bar.append(wanted);
    }
    const missing = s.wantedEnd > map.length ? `; the read wanted ${plural(s.wantedEnd - map.length, "byte", "bytes")} beyond the end` : "";
    stopBox.textContent = `Reading stopped at ${hex0x(offset)} (${offset.toLocaleString("en-US")}), reading the ${kindOf(s.kind).words} ` +
      `of ${plural(s.wantedEnd - s.wantedStart, "byte", "bytes")} at ${hex0x(s.wantedStart)}${missing}: ` +
      `Error ${String(s.number).padStart(3, "0")}, ${s.message}, status ${s.status}.`;
    stopBox.dataset.offset = String(offset);
    stopBox.hidden = false;
  } else {
    stopBox.hidden = true;
    delete stopBox.dataset.offset;
  }
}

const tip = $("map-tip");

// The region's details in the tip, below x, y (page pixels within the map),
// with the part at offset when one is given.
function showTip(r, offset, x, y) {
  const piece = offset === null || r.size === 1 ? null : r.partAt(offset);
  tip.innerHTML = "";
  const title = document.createElement("b");
  title.textContent = r.label;
  tip.append(title, describeRange(r.start, r.end));
  const meaning = document.createElement("div");
  const kind = r.firstPart.recordKind;
  const size = kind && kind.size !== null && r.size > 1 ? ` (${plural(kind.size, "byte", "bytes")} each)` : "";
  meaning.textContent = kindOf(r.kind).meaning + size;
  tip.append(meaning);
  if (piece) {
    const p = document.createElement("div");
    p.textContent = `${piece.label}: ${describeRange(piece.start, piece.end)}`;
    tip.append(p);
  }
  const mapBox = $("map").getBoundingClientRect();
  tip.style.left = `${Math.max(0, Math.min(x + 12, mapBox.width - 300))}px`;
  tip.style.top = `${y + 16}px`;
  tip.hidden = false;
}

// The offset under the pointer in a region of the bar.
function pointerOffset(div, e) {
  const r = div.region;
  const box = div.getBoundingClientRect();
  const fraction = box.width > 0 ? Math.min(Math.max((e.clientX - box.left) / box.width, 0), 0.999999) : 0;
  return r.start + Math.floor(fraction * (r.end - r.start));
}

$("map-bar").addEventListener("mousemove", (e) => {
  const div = e.target.closest(".region");
  if (!div) {
    tip.hidden = true;
    return;
  }
  const mapBox = $("map").getBoundingClientRect();
  showTip(div.region, pointerOffset(div, e), e.clientX - mapBox.left, e.clientY - mapBox.top);
});
$("map-bar").addEventListener("mouseleave", () => {
  if (!$("map-bar").contains(document.activeElement)) tip.hidden = true;
});
$("map-bar").addEventListener("focusin", (e) => {
  const div = e.target.closest(".region");
  if (!div) return;
  const box = div.getBoundingClientRect();
  const mapBox = $("map").getBoundingClientRect();
  showTip(div.region, null, box.left - mapBox.left, box.bottom - mapBox.top - 16);
});
$("map-bar").addEventListener("focusout", (e) => {
  if (!$("map-bar").contains(e.relatedTarget)) tip.hidden = true;
});
// A click shows the bytes of the part under the pointer; Enter those of
// the region.
$("map-bar").addEventListener("click", (e) => {
  const div = e.target.closest(".region");
  if (!div) return;
  const r = div.region;
  const p = r.partAt(pointerOffset(div, e)) ?? r.firstPart;
  bytes.choose(p.start, p.end, p.label);
});
$("map-bar").addEventListener("keydown", (e) => {
  const parts = [...$("map-bar").querySelectorAll(".region")];
  const at = parts.indexOf(document.activeElement);
  if (at < 0) return;
  if (e.key === "Enter" || e.key === " ") {
    e.preventDefault();
    const r = parts[at].region;
    bytes.choose(r.start, r.end, r.label);
    return;
  }
  const to = { ArrowRight: at + 1, ArrowDown: at + 1, ArrowLeft: at - 1, ArrowUp: at - 1, Home: 0, End: parts.length - 1 }[e.key];
  if (to === undefined) return;
  e.preventDefault();
  const next = parts[Math.max(0, Math.min(parts.length - 1, to))];
  parts[at].tabIndex = -1;
  next.tabIndex = 0;
  next.focus();
});

// ---- The bytes pane --------------------------------------------------------

// The file's bytes, 16 a row in hex and as text, only the rows in view in
// the document, read through the worker's reader in blocks of which a few
// are kept. A caret moves with the arrow keys, PageUp, PageDown, Home, End
// and Ctrl+Home, Ctrl+End; the byte under it (or under the pointer) is
// named with its part, its record, its field and the field's value as the
// report prints it. A chosen part, row or field is highlighted; a failed
// run's stop is marked.
const kByteRow = 16;
const kByteRowHeight = 20;
const kBlock = 4096;
const kBlocksKept = 32;
// The tallest the scrolled box is made: beyond, its scroll bar moves the
// view in proportion (a 4 GiB file has 268,435,456 rows).
const kMostScroll = 1000000;

const bytes = (() => {
  const box = $("bytes");
  const layer = $("bytes-layer");
  const spacer = $("bytes-spacer");
  let file = null;
  let map = null;
  let size = 0;
  let rows = 0;
  let top = 0;
  let caret = -1;
  let chosen = null;  // { start, end, fieldStart, fieldEnd }
  let digits = 8;
  let expectedScroll = -1;
  let blocks = new Map();
  let pending = 0;

  const visible = () => Math.max(1, Math.floor((box.clientHeight || 320) / kByteRowHeight));
  const maxTop = () => Math.max(0, rows - visible());
  const content = () => Math.min(rows * kByteRowHeight, kMostScroll);
  const offsetText = (o) => `0x${hex(o, digits)}`;
  // A byte as the text column shows it: printable ASCII as is, every other
  // byte a middle dot.
  const shown = (b) => (b >= 0x20 && b < 0x7f ? String.fromCharCode(b) : "\u00b7");

  function block(i) {
    const have = blocks.get(i);
    if (have) {
      blocks.delete(i);
      blocks.set(i, have);
      return have instanceof Uint8Array ? have : null;
    }
    const asked = file;
    const waiting = runners.layout.read(asked, i * kBlock, kBlock).then(
      ({ bytes: got }) => {
        if (file !== asked) return;
        blocks.set(i, got);
        pending--;
        while (blocks.size > kBlocksKept) blocks.delete(blocks.keys().next().value);
        draw();
      },
      (e) => {
        if (file !== asked) return;
        blocks.delete(i);
        pending--;
        if (e.message !== "stopped") note(`The browser could not read the bytes at ${offsetText(i * kBlock)}: ${e.message}`);
      });
    pending++;
    blocks.set(i, waiting);
    return null;
  }
  const byteAt = (o) => {
    const b = block(Math.floor(o / kBlock));
    return b ? b[o % kBlock] : undefined;
  };

  function syncScroll() {
    const m = maxTop();
    const target = m > 0 ? Math.round((top / m) * Math.max(0, content() - box.clientHeight)) : 0;
    expectedScroll = target;
    box.scrollTop = target;
  }

  function draw() {
    box.dataset.pending = "0";
    if (!file || rows === 0) {
      layer.replaceChildren();
      return;
    }
    const n = Math.min(visible(), rows - top);
    const stop = map?.stop ?? null;
    const fragment = document.createDocumentFragment();
    let waiting = 0;
    for (let r = 0; r < n; r++) {
      const rowAt = (top + r) * kByteRow;
      const row = document.createElement("div");
      row.className = "brow";
      row.setAttribute("role", "row");
      row.setAttribute("aria-rowindex", String(top + r + 1));
      row.style.top = `${r * kByteRowHeight}px`;
      const head = document.createElement("span");
      head.className = "boff";
      head.setAttribute("role", "rowheader");
      head.textContent = offsetText(rowAt);
      row.append(head);
      const text = document.createElement("span");
      text.className = "btext";
      text.setAttribute("aria-hidden", "true");
      for (let k = 0; k < kByteRow; k++) {
        const o = rowAt + k;
        const cell = document.createElement("span");
        const ch = document.createElement("span");
        if (o >= size) {
          cell.className = "b none";
          cell.setAttribute("aria-hidden", "true");
          row.append(cell);
          continue;
        }
        const b = byteAt(o);
        let cls = "b";
        if (chosen && o >= chosen.start && o < chosen.end) cls += " sel";
        if (chosen && chosen.fieldStart !== undefined && o >= chosen.fieldStart && o < chosen.fieldEnd) cls += " field";
        if (stop && o >= stop.wantedStart && o < stop.wantedEnd) cls += " wanted";
        if (stop && o === stop.offset) cls += " stop";
        if (o === caret) cls += " caret";
        cell.className = cls;
        ch.className = `t${cls.slice(1)}`;
        cell.id = `byte-${o}`;
        cell.setAttribute("role", "gridcell");
        cell.dataset.offset = String(o);
        if (b === undefined) {
          waiting++;
          cell.textContent = "  ";
          ch.textContent = " ";
        } else {
          cell.textContent = hex(b, 2);
          cell.setAttribute("aria-label", `${offsetText(o)}: ${hex(b, 2)}`);
          ch.textContent = shown(b);
        }
        if (o === stop?.offset) cell.title = "the run stopped here";
        row.append(cell);
        text.append(ch);
      }
      row.append(text);
      fragment.append(row);
    }
    layer.replaceChildren(fragment);
    box.dataset.pending = String(waiting);
    box.dataset.top = String(top * kByteRow);
    if (caret >= top * kByteRow && caret < (top + n) * kByteRow) box.setAttribute("aria-activedescendant", `byte-${caret}`);
    else box.removeAttribute("aria-activedescendant");
    if (caret >= 0 && waiting === 0) tellCaret();
  }

  // What a byte is: its offset, its value, its part and record, its field
  // and the field's value as the report prints it.
  function describe(o) {
    const b = byteAt(o);
    const part = map ? map.partAt(o) : null;
    const rel = part ? o - part.start : 0;
    const field = fieldAt(part, rel);
    const value = field && field.json && part.record ? reportValue(part.kind, field.json, part.record[field.json]) : null;
    let text = `${offsetText(o)} (${o.toLocaleString("en-US")}): ${b === undefined ? "…" : hex(b, 2)}`;
    text += part ? `; ${part.label}, ${describeRange(part.start, part.end)}` : "; in no part";
    if (field) {
      const fieldSize = field.size ?? part.end - part.start - field.offset;
      text += `; field ${field.name}, ${plural(fieldSize, "byte", "bytes")} at +${field.offset}`;
      if (value !== null) text += `, the report's ${value}`;
    }
    if (map?.stop && o === map.stop.offset) text += `; the run stopped here: Error ${String(map.stop.number).padStart(3, "0")}, ${map.stop.message}`;
    return { text, part, field, value };
  }

  let told = -1;
  function tellCaret() {
    if (caret === told && $("bytes-caret").textContent !== "") return;
    const d = describe(caret);
    if (byteAt(caret) === undefined) return;
    told = caret;
    const live = $("bytes-caret");
    live.textContent = d.text;
    live.dataset.offset = String(caret);
    live.dataset.part = d.part ? String(d.part.start) : "";
    live.dataset.field = d.field ? d.field.name : "";
    live.dataset.value = d.value ?? "";
  }

  function moveCaret(to) {
    if (size === 0) return;
    caret = Math.max(0, Math.min(size - 1, to));
    const row = Math.floor(caret / kByteRow);
    if (row < top) top = row;
    else if (row >= top + visible()) top = row - visible() + 1;
    top = Math.min(top, maxTop());
    told = -1;
    syncScroll();
    draw();
  }

  box.addEventListener("scroll", () => {
    if (Math.abs(box.scrollTop - expectedScroll) < 2) return;
    expectedScroll = -1;
    const range = Math.max(0, content() - box.clientHeight);
    top = range > 0 ? Math.round((box.scrollTop / range) * maxTop()) : 0;
    draw();
  });
  // The wheel moves the view by rows, at any size of file.
  box.addEventListener("wheel", (e) => {
    if (rows === 0) return;
    const step = Math.round(e.deltaY / (e.deltaMode === 1 ? 1 : kByteRowHeight)) || Math.sign(e.deltaY);
    const to = Math.max(0, Math.min(maxTop(), top + step));
    if (to === top) return;
    e.preventDefault();
    top = to;
    syncScroll();
    draw();
  }, { passive: false });
  box.addEventListener("keydown", (e) => {
    if (size === 0) return;
    const page = visible() * kByteRow;
    const rowStart = caret - (caret % kByteRow);
    const moves = e.ctrlKey
      ? { Home: 0, End: size - 1 }
      : { ArrowLeft: caret - 1, ArrowRight: caret + 1, ArrowUp: caret - kByteRow, ArrowDown: caret + kByteRow,
          PageUp: caret - page, PageDown: caret + page, Home: rowStart, End: rowStart + kByteRow - 1 };
    if (e.key in moves) {
      e.preventDefault();
      // A move up or down past the file's edge stays where it is.
      const to = moves[e.key];
      if ((e.key === "ArrowUp" || e.key === "ArrowDown") && (to < 0 || to >= size)) return;
      moveCaret(to);
    } else if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      const part = map ? map.partAt(caret) : null;
      if (part) choose(part.start, part.end, part.label, { keepCaret: true });
    }
  });
  box.addEventListener("focus", () => {
    if (caret < 0 && size > 0) moveCaret(top * kByteRow);
    else draw();
  });
  box.addEventListener("click", (e) => {
    const cell = e.target.closest(".b[data-offset]");
    if (!cell) return;
    moveCaret(Number(cell.dataset.offset));
  });
  box.addEventListener("mousemove", (e) => {
    const cell = e.target.closest(".b[data-offset]");
    if (!cell) return;
    const point = $("bytes-point");
    point.textContent = describe(Number(cell.dataset.offset)).text;
    point.dataset.offset = cell.dataset.offset;
  });

  // The fields of the chosen record, as the layout gives them; each a
  // button that highlights its bytes.
  function showFields(part) {
    const table = $("bytes-fields");
    const body = table.tBodies[0];
    body.textContent = "";
    if (!part || !part.whole) {
      table.hidden = true;
      return;
    }
    table.hidden = false;
    $("bytes-fields-caption").textContent = `Fields of ${part.label}`;
    for (const f of part.recordKind.fields) {
      const start = part.start + f.offset;
      const end = f.size === null ? part.end : start + f.size;
      const tr = body.insertRow();
      const button = document.createElement("button");
      button.type = "button";
      button.className = "field-button";
      button.textContent = f.name;
      button.setAttribute("aria-label", `${f.name}: show its bytes`);
      button.addEventListener("click", () => choose(start, end, `${part.label}, field ${f.name}`));
      tr.insertCell().append(button);
      const value = f.json && part.record ? reportValue(part.kind, f.json, part.record[f.json]) : null;
      for (const cell of [`+${f.offset}`, offsetText(start), plural(end - start, "byte", "bytes"), value ?? "\u2014"]) tr.insertCell().textContent = cell;
    }
  }

  // Shows and highlights bytes start to end; a range inside one part is that
  // part's field.
  function choose(start, end, label, { keepCaret = false } = {}) {
    if (!file || size === 0) return;
    const s = Math.min(start, size - 1);
    const e = Math.max(Math.min(end, size), s + 1);
    const part = map ? map.partAt(s) : null;
    const inside = part && (s > part.start || e < part.end) && e <= part.end;
    chosen = inside ? { start: part.start, end: part.end, fieldStart: s, fieldEnd: e } : { start: s, end: e };
    box.dataset.selStart = String(s);
    box.dataset.selEnd = String(e);
    $("bytes-chosen").textContent = `${label}: ${describeRange(s, e)}`;
    showFields(part && part.start <= s && e <= part.end ? part : null);
    $("bytes-box").open = true;
    // The whole range in view where it fits, from the row before its first.
    const first = Math.floor(s / kByteRow);
    const lastRow = Math.floor((e - 1) / kByteRow);
    if (first < top || lastRow >= top + visible()) top = Math.max(0, Math.min(maxTop(), lastRow - first + 2 <= visible() ? first - 1 : first));
    moveCaret(keepCaret ? caret : s);
    box.scrollIntoView({ block: "nearest" });
  }

  function note(text) {
    $("bytes-chosen").textContent = text;
  }

  // A new file, or none.
  function show(f, m) {
    file = f;
    map = m;
    size = f ? f.size : 0;
    rows = Math.ceil(size / kByteRow);
    digits = Math.max(8, hex(Math.max(0, size - 1)).length);
    top = 0;
    caret = -1;
    told = -1;
    chosen = null;
    blocks = new Map();
    pending = 0;
    delete box.dataset.selStart;
    delete box.dataset.selEnd;
    box.setAttribute("aria-rowcount", String(rows));
    box.removeAttribute("aria-activedescendant");
    spacer.style.height = `${Math.max(0, content() - (box.clientHeight || 320))}px`;
    for (const id of ["bytes-chosen", "bytes-caret", "bytes-point"]) $(id).textContent = "";
    $("bytes-fields").hidden = true;
    const stop = m?.stop;
    $("bytes-stop").hidden = !stop;
    syncScroll();
    draw();
  }

  // The go to box: an offset in hex (0x1F4, or with a letter A to F) or in
  // decimal.
  function go() {
    const text = $("bytes-goto").value.trim();
    let offset = NaN;
    if (/^0x[0-9a-f]+$/i.test(text)) offset = parseInt(text.slice(2), 16);
    else if (/^[0-9]+$/.test(text)) offset = Number(text);
    else if (/^[0-9a-f]+$/i.test(text)) offset = parseInt(text, 16);
    const message = $("bytes-goto-message");
    if (!Number.isSafeInteger(offset)) message.textContent = "an offset is hex (0x1F4) or decimal (500)";
    else if (offset >= size) message.textContent = `beyond the end: the file has ${plural(size, "byte", "bytes")}`;
    else {
      message.textContent = "";
      moveCaret(offset);
      return;
    }
  }
  $("bytes-goto").addEventListener("keydown", (e) => {
    if (e.key === "Enter") {
      e.preventDefault();
      go();
    }
  });
  $("bytes-go").addEventListener("click", go);
  $("bytes-stop").addEventListener("click", () => {
    const s = map?.stop;
    if (s) moveCaret(Math.min(s.offset, size - 1));
  });
  window.addEventListener("resize", () => {
    spacer.style.height = `${Math.max(0, content() - box.clientHeight)}px`;
    top = Math.min(top, maxTop());
    syncScroll();
    draw();
  });
  $("bytes-box").addEventListener("toggle", () => draw());

  return { show, choose, note, redraw: draw };
})();

// ---- The tables --------------------------------------------------------------

const time = (t) => `${pad2(t.hour)}:${pad2(t.minute)}:${pad2(t.second)}`;
const date = (d) => `${d.year}-${pad2(d.month)}-${pad2(d.day)}`;
const version = (v) => `${v.major}.${v.minor}`;

function headerRows(h) {
  const rows = [
    ["module_name", "module name", nameText(h.module_name)],
    ["linker_version", "linker version", version(h.linker_version)],
    ["format_version", "format version", `${version(h.format_version)}${h.latest_format ? " (the latest, 1.11)" : ""}`],
    ["link_time", "link time", time(h.link_time)],
    ["link_date", "link date", date(h.link_date)],
    ["version_number", "version number", h.version_number],
    ["data_segment_size", "data segment size", h.data_segment_size],
    ["init_pointer_count", "initialized data pointers", h.init_pointer_count],
    ["attribute_flags", "attribute flags", `0x${hex(h.attribute_flags, 2)}`],
  ];
  for (const [bit, name, meaning] of kAttributeFlags) {
    const set = (h.attribute_flags & bit) !== 0;
    rows.push([name, `flag 0x${hex(bit, 2)}: ${meaning}`, set ? "set" : "clear"]);
  }
  rows.push(
    ["code_section_count", "code section count", h.code_section_count],
    ["code_sections_listed", "code sections listed", h.code_sections_listed],
    ["directory_offset", "directory offset", `${hex(h.directory_offset, 4)} (${h.directory_offset})`],
    ["symbol_table_offset", "symbol table offset", `${hex(h.symbol_table_offset, 4)} (${h.symbol_table_offset})`],
  );
  return rows.map(([key, field, value], i) => [i + 1, key, field, value]);
}

const tables = {};

// A table's rows from a list of arrays, a row's cells in column order.
const arrayRows = (rows) => ({ count: rows.length, cell: (i, c) => rows[i][c] });

// A table's rows from one of the --json run's lists of records
// (recordLists): each column a function of the row's index, a member's
// value as shown or made from one; none where the run read no list.
function listRows(list, columns) {
  if (!list) return { count: 0, cell: () => null };
  const member = (m) => (i) => list.shown(i, m);
  const made = columns.map((c) => (typeof c === "function" ? c : member(c)));
  return { count: list.count, cell: (i, c) => made[c](i) };
}

function showTables(doc, records = {}, map) {
  const at = (list) => (i) => map?.startOf(list, i) ?? null;
  const number = (i) => i + 1;
  const yesNo = (get) => (i) => (get(i) ? "yes" : "no");
  const shape = (f, get) => (i) => {
    const v = get(i);
    return v ? f(v) : "";
  };
  const pointers = (list) => (i) => ({ pointer: `${list}/${i}` });
  tables.header = makeTable($("table-header"), {
    name: "header",
    columns: [["#", "num"], ["key", ""], ["field", ""], ["value", ""]],
    rows: arrayRows(doc.header ? headerRows(doc.header) : []),
    empty: doc.header ? "" : "The run read no header.",
    // A row is a field of the header: its member, or the flags' for a flag.
    choice: function (i) {
      return { pointer: "/header", member: this.cell(i, 2).startsWith("flag ") ? "attribute_flags" : this.cell(i, 1) };
    },
  });
  const sections = records.code_sections;
  const member = (list, m) => (list ? (i) => list.record(i)?.[m] ?? null : () => null);
  tables.sections = makeTable($("table-sections"), {
    name: "code sections",
    columns: [["#", "num"], ["offset", "num"], ["name", ""], ["length", "num"], ["resident", ""], ["nocache", ""]],
    rows: listRows(sections, ["number", at("/code_sections"), "section_name", "section_length",
                              yesNo(member(sections, "resident")), yesNo(member(sections, "nocache"))]),
    empty: doc.code_sections ? "The module has no code sections." : "The run read no code section table.",
    hexColumns: { 1: 4 },
    choice: pointers("/code_sections"),
  });
  const directory = Array.isArray(doc.directory) ? records.directory : null;
  tables.directory = makeTable($("table-directory"), {
    name: "directory",
    columns: [["#", "num"], ["offset", "num"], ["sect", "num"], ["mod-name", ""], ["fl", "num"], ["c-len", "num"], ["d-len", "num"], ["mod-time", ""], ["mod-date", ""], ["ver", ""]],
    rows: listRows(directory, [number, at("/directory"), "sect", "mod_name", "fl", "c_len", "d_len",
                               shape(time, member(directory, "mod_time")), shape(date, member(directory, "mod_date")), shape(version, member(directory, "ver"))]),
    empty: !("directory" in doc) ? "The run did not list the directory: tick \u201cobject module directory\u201d." : doc.directory === null ? "The module has no object module directory." : "The directory has no entries.",
    hexColumns: { 1: 4, 4: 2 },
    choice: pointers("/directory"),
  });
  const symbols = Array.isArray(doc.symbols) ? records.symbols : null;
  tables.symbols = makeTable($("table-symbols"), {
    name: "symbols",
    columns: [["#", "num"], ["offset", "num"], ["fl", "num"], ["iC", "num"], ["sect", "num"], ["offs", "num"], ["ownx", "num"], ["symbol-name", ""]],
    rows: listRows(symbols, [number, at("/symbols"), "fl", "iC", "sect", "offs", "ownx", "symbol_name"]),
    empty: !("symbols" in doc) ? "The run did not list the symbol table: tick \u201csymbol table\u201d." : doc.symbols === null ? "The module has no symbol table." : "The symbol table has no records.",
    hexColumns: { 1: 4, 2: 2, 3: 2, 4: 4, 5: 4, 6: 4 },
    choice: pointers("/symbols"),
  });
}

// What a row chosen in a table shows in the bytes pane: its record's bytes,
// or one field's.
function chooseRow({ pointer, member = null }) {
  if (!last?.map) return;
  const range = last.map.rangeOf(pointer);
  if (!range) {
    bytes.note(`The layout places no bytes for ${pointer}.`);
    return;
  }
  const part = range.part;
  if (member && part.whole) {
    const f = part.recordKind.fields.find((x) => x.json === member);
    if (f) {
      const start = part.start + f.offset;
      bytes.choose(start, f.size === null ? part.end : start + f.size, `${part.label}, field ${f.name}`);
      return;
    }
  }
  bytes.choose(range.start, range.end, part.label);
}

// A table of any number of rows that sorts by a column and keeps the rows
// that hold what the filter holds in any column, with only the rows in view
// in the document. rows: { count, cell(i, c) }, row i's value in column c;
// choice(i): what row i shows in the bytes pane.
const kRowHeight = 22;

// How many rows a table's columns are sized on.
const kSampled = 256;

function makeTable(host, { name, columns, rows, empty, hexColumns = {}, choice }) {
  const count = rows.count;
  host.textContent = "";
  const tools = document.createElement("div");
  tools.className = "tools";
  const filter = document.createElement("input");
  filter.type = "search";
  filter.placeholder = "filter rows";
  filter.className = "filter";
  filter.setAttribute("aria-label", `keep the rows of ${name} that hold this text in any column`);
  const counted = document.createElement("span");
  counted.className = "count";
  tools.append(filter, counted);
  // A grid whose rows are drawn only in view: the grid takes Tab, the arrow
  // keys move its active row, Enter shows the row's bytes.
  const scroller = document.createElement("div");
  scroller.className = "scroller";
  scroller.tabIndex = 0;
  scroller.setAttribute("role", "grid");
  scroller.setAttribute("aria-label", `${name}: the arrow keys move between rows, Enter shows a row's bytes`);
  scroller.setAttribute("aria-colcount", String(columns.length));
  const head = document.createElement("div");
  head.className = "head";
  head.setAttribute("role", "row");
  head.setAttribute("aria-rowindex", "1");
  const body = document.createElement("div");
  body.className = "body";
  body.setAttribute("role", "rowgroup");
  scroller.append(head, body);
  host.append(tools, scroller);
  const idBase = `${host.id}-row-`;

  // The columns are sized on a sample of the rows, the first kSampled / 2
  // and as many spread over the rest (each row sampled is parsed from its
  // line): a table of 32,767 rows is shown without parsing thousands.
  const half = kSampled / 2;
  const sampled = [];
  for (let i = 0; i < Math.min(count, half); i++) sampled.push(i);
  if (count > half) for (let k = 0; k < half; k++) sampled.push(half + Math.floor((k * (count - half)) / half));
  const widths = columns.map(([title], c) => {
    let most = title.length + 2;
    for (const i of sampled) most = Math.max(most, format(c, rows.cell(i, c)).length);
    return `${Math.min(most, 40) + 2}ch`;
  });
  const template = widths.join(" ");
  head.style.gridTemplateColumns = template;

  const all = () => Array.from({ length: count }, (_, i) => i);
  const state = { order: all(), sortColumn: -1, descending: false, filter: "", active: -1 };
  const headers = columns.map(([title], c) => {
    const cell = document.createElement("span");
    cell.setAttribute("role", "columnheader");
    const b = document.createElement("button");
    b.textContent = title;
    b.dataset.column = String(c);
    b.title = `sort by ${title}`;  // a description: the name stays what it shows
    b.addEventListener("click", () => {
      state.descending = state.sortColumn === c ? !state.descending : false;
      state.sortColumn = c;
      apply();
    });
    cell.append(b);
    head.append(cell);
    return cell;
  });

  function format(c, v) {
    if (v === null || v === undefined) return "";
    if (typeof v === "number" && c in hexColumns) return hex(v, hexColumns[c]);
    return shownText(String(v));
  }

  function apply() {
    const text = state.filter.toLowerCase();
    let order = all();
    if (text) order = order.filter((i) => columns.some((_, c) => format(c, rows.cell(i, c)).toLowerCase().includes(text)));
    if (state.sortColumn >= 0) {
      const c = state.sortColumn;
      const sign = state.descending ? -1 : 1;
      order.sort((a, b) => {
        const x = rows.cell(a, c);
        const y = rows.cell(b, c);
        const d = typeof x === "number" && typeof y === "number" ? x - y : String(x ?? "") < String(y ?? "") ? -1 : String(x ?? "") > String(y ?? "") ? 1 : 0;
        return d * sign || a - b;
      });
    }
    state.order = order;
    state.active = Math.min(state.active, order.length - 1);
    headers.forEach((h, c) => {
      if (c === state.sortColumn) h.setAttribute("aria-sort", state.descending ? "descending" : "ascending");
      else h.removeAttribute("aria-sort");
    });
    counted.textContent = count === 0 ? empty : `${plural(order.length, "row", "rows")} of ${count.toLocaleString("en-US")}`;
    host.dataset.rows = String(order.length);
    scroller.setAttribute("aria-rowcount", String(order.length + 1));
    // A group of rows only while it holds one: an empty group is no group.
    if (order.length > 0) body.setAttribute("role", "rowgroup");
    else body.removeAttribute("role");
    body.style.height = `${order.length * kRowHeight}px`;
    scroller.scrollTop = Math.min(scroller.scrollTop, Math.max(0, order.length * kRowHeight - scroller.clientHeight));
    draw(true);
  }

  let drawn = "";
  function draw(force = false) {
    const top = scroller.scrollTop;
    const height = scroller.clientHeight || 416;
    const first = Math.max(0, Math.floor(top / kRowHeight) - 5);
    const last = Math.min(state.order.length, Math.ceil((top + height) / kRowHeight) + 5);
    const key = `${first}:${last}`;
    if (!force && key === drawn) return;
    drawn = key;
    const fragment = document.createDocumentFragment();
    for (let n = first; n < last; n++) {
      const i = state.order[n];
      const div = document.createElement("div");
      div.className = n === state.active ? "row active" : "row";
      div.id = `${idBase}${n}`;
      div.setAttribute("role", "row");
      div.setAttribute("aria-rowindex", String(n + 2));
      if (n === state.active) div.setAttribute("aria-selected", "true");
      div.style.top = `${n * kRowHeight}px`;
      div.style.gridTemplateColumns = template;
      div.dataset.index = String(n);
      columns.forEach(([, kind], c) => {
        const span = document.createElement("span");
        span.setAttribute("role", "gridcell");
        if (kind === "num") span.className = "num";
        const v = rows.cell(i, c);
        if (typeof v === "string") putText(span, v);
        else span.textContent = format(c, v);
        div.append(span);
      });
      fragment.append(div);
    }
    body.replaceChildren(fragment);
    if (state.active >= first && state.active < last) scroller.setAttribute("aria-activedescendant", `${idBase}${state.active}`);
    else scroller.removeAttribute("aria-activedescendant");
  }

  // Makes row n the active one, scrolled into view.
  function activate(n) {
    if (state.order.length === 0) return;
    state.active = Math.max(0, Math.min(state.order.length - 1, n));
    const top = state.active * kRowHeight;
    const view = scroller.clientHeight - kRowHeight;  // less the sticky head
    if (top < scroller.scrollTop) scroller.scrollTop = top;
    else if (top + kRowHeight > scroller.scrollTop + view) scroller.scrollTop = top + kRowHeight - view;
    draw(true);
  }
  function chooseActive() {
    if (state.active < 0) return;
    chooseRow(choice.call(rows, state.order[state.active]));
  }

  scroller.addEventListener("scroll", () => draw());
  scroller.addEventListener("click", (e) => {
    const div = e.target.closest(".row");
    if (!div) return;
    activate(Number(div.dataset.index));
    chooseActive();
  });
  // Focus from the keyboard makes the first row active; from the pointer,
  // the row clicked is (a redraw at the press would take the click's row).
  let pressed = false;
  scroller.addEventListener("mousedown", () => (pressed = true));
  scroller.addEventListener("mouseup", () => (pressed = false));
  scroller.addEventListener("focus", () => {
    if (!pressed && state.active < 0 && state.order.length > 0) activate(0);
  });
  scroller.addEventListener("keydown", (e) => {
    if (e.target !== scroller) return;
    const page = Math.max(1, Math.floor(scroller.clientHeight / kRowHeight) - 2);
    const to = { ArrowDown: state.active + 1, ArrowUp: state.active - 1, PageDown: state.active + page, PageUp: state.active - page,
                 Home: 0, End: state.order.length - 1 }[e.key];
    if (to !== undefined) {
      e.preventDefault();
      activate(to);
    } else if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      chooseActive();
    }
  });
  filter.addEventListener("input", () => {
    state.filter = filter.value;
    apply();
  });
  apply();
  return { rows, state, redraw: () => draw(true) };
}

// The tabs: a click or the arrow keys, Home and End choose one; only the
// chosen takes Tab. Hidden panels have no height: a table or the report
// shown redraws its rows.
const tabs = [...document.querySelectorAll("[role=tab]")];
function choose(tab) {
  for (const t of tabs) {
    t.setAttribute("aria-selected", String(t === tab));
    t.tabIndex = t === tab ? 0 : -1;
  }
  for (const panel of document.querySelectorAll(".panel")) panel.hidden = panel.dataset.panel !== tab.dataset.tab;
  const table = tables[tab.dataset.tab];
  if (table) table.redraw();
  if (tab.dataset.tab === "report") report.redraw();
}
for (const tab of tabs) {
  tab.addEventListener("click", () => choose(tab));
  tab.addEventListener("keydown", (e) => {
    const at = tabs.indexOf(tab);
    const to = { ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: tabs.length - 1 }[e.key];
    if (to === undefined) return;
    e.preventDefault();
    const next = tabs[(to + tabs.length) % tabs.length];
    choose(next);
    next.focus();
  });
}

// The boxes that may hold more than they show across mark the edge where
// they do.
watchEdges("#report, .table .scroller, #tabs, #map-legend-box .wide, #bytes, #bytes-box .wide");

showCommand();
Promise.all(Object.values(runners).map((r) => r.ready())).then(
  () => (document.body.dataset.ready = "yes"),
  (e) => showFailure(`The WebAssembly program could not start: ${e.message}`));
