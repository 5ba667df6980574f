// The page: opens a file the user picks or drops, runs lmreport on it twice
// (the text report and the --json document, with the same words) in two
// workers that read the file a piece at a time, and shows the report, the
// records as tables and the map of the file.
import { listingWords, displayText } from "./lmreport.mjs";
import { kAttributeFlags } from "./attribute_flags.mjs";
import { kExampleBase64 } from "./example.mjs";
import { kKindMeanings } from "./file_map.mjs";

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

const codePoint = (c) => `U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, "0")}`;

// A text as it is shown, for filters and sizes: each hidden character as
// its marked code point.
function shownText(text) {
  return kHidden.test(text) ? text.replace(kHiddenAll, (c) => `\u2039${codePoint(c)}\u203a`) : text;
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
      mark.textContent = `\u2039${codePoint(m[0])}\u203a`;
    }
    element.append(mark);
    from = m.index + m[0].length;
  }
  if (from < text.length) element.append(text.slice(from));
}

// A name of the document (each byte a character U+0000 to U+00FF) as the
// report shows its bytes: UTF-8 where they are, else byte by byte.
function nameText(name) {
  if (typeof name !== "string") return name;
  const bytes = new Uint8Array(name.length);
  for (let i = 0; i < name.length; i++) {
    const c = name.charCodeAt(i);
    if (c > 0xff) return name;  // not a byte string: a text of the user's
    bytes[i] = c;
  }
  return displayText(bytes);
}

// ---- The workers -------------------------------------------------------------

// The workers' script, held in the page as text, started from a blob: URL
// (the page's policy allows workers from there and nothing else).
const workerUrl = URL.createObjectURL(new Blob([$("worker-source").textContent], { type: "text/javascript" }));

// One worker for each run; a run asked for while one reads stops it, and a
// fresh worker takes the next.
function makeRunner() {
  let worker = null;
  let ready = null;
  let job = null;
  const start = () => {
    worker = new Worker(workerUrl);
    ready = new Promise((resolve, reject) => {
      worker.onmessage = (e) => {
        if (e.data.ready) resolve();
        else if (e.data.failed && e.data.id === undefined) reject(new Error(e.data.failed));
        else if (job && e.data.id === job.id) {
          if (e.data.progress !== undefined) job.progress(e.data.progress);
          else {
            const j = job;
            job = null;
            if (e.data.failed) j.reject(new Error(e.data.failed));
            else j.resolve(e.data.done);
          }
        }
      };
      worker.onerror = (e) => {
        e.preventDefault();
        const failure = new Error(e.message || "the worker failed");
        reject(failure);
        if (job) job.reject(failure);
        job = null;
      };
    });
  };
  start();
  let next = 0;
  return {
    ready: () => ready,
    run(message, progress) {
      if (job) {
        // Stops the run still reading: its answer is no longer wanted.
        job.reject(new Error("stopped"));
        job = null;
        worker.terminate();
        start();
      }
      const id = ++next;
      return ready.then(() => new Promise((resolve, reject) => {
        job = { id, resolve, reject, progress };
        worker.postMessage({ ...message, id });
      }));
    },
  };
}

const runners = { text: makeRunner(), json: makeRunner() };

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
const drop = $("drop");
// The drop zone, reached with the keyboard, opens the file picker.
drop.addEventListener("keydown", (e) => {
  if (e.target === drop && (e.key === "Enter" || e.key === " ")) {
    e.preventDefault();
    $("file").click();
  }
});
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

async function run() {
  const started = performance.now();
  const asked = current;
  const message = { file: asked.file, name: asked.name, fileName: asked.fileName, lastModified: asked.lastModified, words: words() };
  $("result").setAttribute("aria-busy", "true");
  const progress = (offset) => {
    $("notice").hidden = false;
    $("notice").textContent = `Reading ${asked.file.name}: ${plural(offset, "byte", "bytes")} of ${asked.file.size.toLocaleString("en-US")} read`;
  };
  let text;
  let json;
  try {
    [text, json] = await Promise.all([runners.text.run({ ...message, json: false }, progress), runners.json.run({ ...message, json: true }, progress)]);
  } catch (e) {
    if (e.message === "stopped") return;
    // The program itself failed (it never should): say so, keep the page.
    showFailure(`The WebAssembly program failed: ${e.message}`);
    return;
  }
  if (current !== asked) return;
  const ran = performance.now();
  const doc = json.doc;
  last = { text, json, doc, name: asked.file.name };
  $("result").hidden = false;
  $("result").removeAttribute("aria-busy");
  showSummary(text, json, doc);
  showReport(text);
  const reported = performance.now();
  if (json.map) showMap(json.map);
  else clearMap();
  showTables(doc, json.map);
  const drawn = performance.now();
  document.body.dataset.runs = String(++runCount);
  // How long each step took, in ms: the two runs in the workers and their
  // answers, the report, the map's and the tables' drawing.
  document.body.dataset.timing = [ran - started, reported - ran, drawn - reported].map((t) => t.toFixed(1)).join(" ");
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

// The bar's scale: piecewise linear between the parts' edges, each stretch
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

const kKindNames = {
  header: "header",
  code_sections: "code section table",
  directory: "object module directory",
  symbol_head: "symbol table head",
  word_table: "word table",
  symbols: "symbol records",
  filler: "filler",
  symbol_end: "end of the symbol table",
  unclaimed: "unclaimed bytes",
  cut_short: "cut short",
};

function describeRange(start, end) {
  return `offset ${hex0x(start)} (${start.toLocaleString("en-US")}), ${plural(end - start, "byte", "bytes")}`;
}

function showMap(map) {
  const bar = $("map-bar");
  bar.textContent = "";
  $("map-end").textContent = `${hex0x(map.length)} (${plural(map.length, "byte", "bytes")})`;
  const scale = scaleOf(map);
  // Parts that overlap one before them (a table placed over another) go in
  // a lower lane.
  let reach = 0;
  const tbody = $("map-legend").tBodies[0];
  tbody.textContent = "";
  for (const [i, r] of map.regions.entries()) {
    const div = document.createElement("div");
    // One part of the bar takes Tab; the arrow keys move between them.
    div.tabIndex = i === 0 ? 0 : -1;
    div.className = `region ${r.kind}${r.listed ? "" : " unread"}${r.start < reach ? " lane1" : ""}`;
    reach = Math.max(reach, r.end);
    div.style.left = `${scale.x(r.start)}%`;
    div.style.width = `${Math.max(scale.x(r.end) - scale.x(r.start), 0.3)}%`;
    div.dataset.kind = r.kind;
    div.dataset.start = String(r.start);
    div.dataset.end = String(r.end);
    div.setAttribute("role", "button");
    div.setAttribute("aria-label", `${r.label}: ${describeRange(r.start, r.end)}`);
    div.region = r;
    bar.append(div);
    const tr = tbody.insertRow();
    for (const cell of [r.label, hex(r.start, 4), (r.end - r.start).toLocaleString("en-US"), r.listed ? "yes" : "no"])
      tr.insertCell().textContent = cell;
  }
  bar.setAttribute("aria-label", `map of ${plural(map.length, "byte", "bytes")} in ${plural(map.regions.length, "part", "parts")}`);
  const key = $("map-key");
  key.textContent = "";
  for (const kind of new Set(map.regions.map((r) => r.kind))) {
    const item = document.createElement("span");
    const swatch = document.createElement("i");
    swatch.className = `region-swatch ${kind}`;
    item.append(swatch, kKindNames[kind]);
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
    stopBox.textContent = `Reading stopped at ${hex0x(offset)} (${offset.toLocaleString("en-US")})${missing}: ` +
      `Error ${String(s.number).padStart(3, "0")}, ${s.message}, status ${s.number}.`;
    stopBox.dataset.offset = String(offset);
    stopBox.hidden = false;
  } else {
    stopBox.hidden = true;
    delete stopBox.dataset.offset;
  }
}

// The part and, inside a table, the entry under the pointer.
function pieceAt(region, offset) {
  const pieces = region.pieces;
  if (!pieces || pieces.length === 0) return null;
  let lo = 0;
  let hi = pieces.length - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (pieces[mid].start <= offset) lo = mid;
    else hi = mid - 1;
  }
  const p = pieces[lo];
  return offset >= p.start && offset < p.end ? p : null;
}

const tip = $("map-tip");

// The part's details in the tip, below x, y (page pixels within the map),
// with the entry at offset when one is given.
function showTip(r, offset, x, y) {
  const piece = offset === null ? null : pieceAt(r, offset);
  tip.innerHTML = "";
  const title = document.createElement("b");
  title.textContent = r.label.startsWith(kKindNames[r.kind]) ? r.label : `${kKindNames[r.kind]}: ${r.label}`;
  tip.append(title, describeRange(r.start, r.end));
  const meaning = document.createElement("div");
  meaning.textContent = kKindMeanings[r.kind] + (r.listed ? "" : " (not read by this run)");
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

$("map-bar").addEventListener("mousemove", (e) => {
  const div = e.target.closest(".region");
  if (!div) {
    tip.hidden = true;
    return;
  }
  const r = div.region;
  const box = div.getBoundingClientRect();
  const fraction = box.width > 0 ? Math.min(Math.max((e.clientX - box.left) / box.width, 0), 0.999999) : 0;
  const mapBox = $("map").getBoundingClientRect();
  showTip(r, r.start + Math.floor(fraction * (r.end - r.start)), e.clientX - mapBox.left, e.clientY - mapBox.top);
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
$("map-bar").addEventListener("keydown", (e) => {
  const parts = [...$("map-bar").querySelectorAll(".region")];
  const at = parts.indexOf(document.activeElement);
  if (at < 0) return;
  const to = { ArrowRight: at + 1, ArrowDown: at + 1, ArrowLeft: at - 1, ArrowUp: at - 1, Home: 0, End: parts.length - 1 }[e.key];
  if (to === undefined) return;
  e.preventDefault();
  const next = parts[Math.max(0, Math.min(parts.length - 1, to))];
  parts[at].tabIndex = -1;
  next.tabIndex = 0;
  next.focus();
});

// ---- The tables --------------------------------------------------------------

const pad2 = (n) => String(n).padStart(2, "0");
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

function showTables(doc, map) {
  map ??= { regions: [] };
  const offsets = (kind) => map.regions.filter((r) => r.kind === kind).flatMap((r) => r.pieces || []);
  tables.header = makeTable($("table-header"), {
    columns: [["#", "num"], ["key", ""], ["field", ""], ["value", ""]],
    rows: doc.header ? headerRows(doc.header) : [],
    empty: doc.header ? "" : "The run read no header.",
  });
  const sectionAt = offsets("code_sections");
  tables.sections = makeTable($("table-sections"), {
    columns: [["#", "num"], ["offset", "num"], ["name", ""], ["length", "num"], ["resident", ""], ["nocache", ""]],
    rows: (doc.code_sections || []).map((s, i) => [s.number, sectionAt[i] ? sectionAt[i].start : null, nameText(s.section_name), s.section_length, s.resident ? "yes" : "no", s.nocache ? "yes" : "no"]),
    empty: doc.code_sections ? "The module has no code sections." : "The run read no code section table.",
    hexColumns: { 1: 4 },
  });
  const dirAt = offsets("directory").filter((p) => p.label !== "directory head");
  tables.directory = makeTable($("table-directory"), {
    columns: [["#", "num"], ["offset", "num"], ["sect", "num"], ["mod-name", ""], ["fl", "num"], ["c-len", "num"], ["d-len", "num"], ["mod-time", ""], ["mod-date", ""], ["ver", ""]],
    rows: Array.isArray(doc.directory)
      ? doc.directory.map((d, i) => [i + 1, dirAt[i] ? dirAt[i].start : null, d.sect, nameText(d.mod_name), d.fl, d.c_len, d.d_len, time(d.mod_time), date(d.mod_date), d.ver ? version(d.ver) : ""])
      : [],
    empty: !("directory" in doc) ? "The run did not list the directory: tick \u201cobject module directory\u201d." : doc.directory === null ? "The module has no object module directory." : "The directory has no entries.",
    hexColumns: { 1: 4, 4: 2 },
  });
  const symAt = map.regions.filter((r) => r.kind === "symbols").flatMap((r) => r.pieces || []).filter((p) => p.label !== "filler");
  tables.symbols = makeTable($("table-symbols"), {
    columns: [["#", "num"], ["offset", "num"], ["fl", "num"], ["iC", "num"], ["sect", "num"], ["offs", "num"], ["ownx", "num"], ["symbol-name", ""]],
    rows: Array.isArray(doc.symbols)
      ? doc.symbols.map((s, i) => [i + 1, symAt[i] ? symAt[i].start : null, s.fl, s.iC, s.sect, s.offs, s.ownx, nameText(s.symbol_name)])
      : [],
    empty: !("symbols" in doc) ? "The run did not list the symbol table: tick \u201csymbol table\u201d." : doc.symbols === null ? "The module has no symbol table." : "The symbol table has no records.",
    hexColumns: { 1: 4, 2: 2, 3: 2, 4: 4, 5: 4, 6: 4 },
  });
}

// A table of any number of rows that sorts by a column and keeps the rows
// that hold what the filter holds in any column, with only the rows in view
// in the document.
const kRowHeight = 22;

function makeTable(host, { columns, rows, empty, hexColumns = {} }) {
  host.textContent = "";
  const tools = document.createElement("div");
  tools.className = "tools";
  const filter = document.createElement("input");
  filter.type = "search";
  filter.placeholder = "filter rows";
  filter.className = "filter";
  filter.setAttribute("aria-label", "keep the rows that hold this text in any column");
  const count = document.createElement("span");
  count.className = "count";
  tools.append(filter, count);
  const scroller = document.createElement("div");
  scroller.className = "scroller";
  const head = document.createElement("div");
  head.className = "head";
  const body = document.createElement("div");
  body.className = "body";
  scroller.append(head, body);
  host.append(tools, scroller);

  const widths = columns.map(([title], c) => {
    let most = title.length + 2;
    for (let i = 0; i < Math.min(rows.length, 2000); i++) most = Math.max(most, format(c, rows[i][c]).length);
    return `${Math.min(most, 40) + 2}ch`;
  });
  const template = widths.join(" ");
  head.style.gridTemplateColumns = template;

  const state = { order: rows.map((_, i) => i), sortColumn: -1, descending: false, filter: "" };
  const buttons = columns.map(([title, kind], c) => {
    const b = document.createElement("button");
    b.textContent = title;
    b.dataset.column = String(c);
    b.addEventListener("click", () => {
      state.descending = state.sortColumn === c ? !state.descending : false;
      state.sortColumn = c;
      apply();
    });
    head.append(b);
    return b;
  });

  function format(c, v) {
    if (v === null || v === undefined) return "";
    if (typeof v === "number" && c in hexColumns) return hex(v, hexColumns[c]);
    return shownText(String(v));
  }

  function apply() {
    const text = state.filter.toLowerCase();
    let order = rows.map((_, i) => i);
    if (text) order = order.filter((i) => rows[i].some((v, c) => format(c, v).toLowerCase().includes(text)));
    if (state.sortColumn >= 0) {
      const c = state.sortColumn;
      const sign = state.descending ? -1 : 1;
      order.sort((a, b) => {
        const x = rows[a][c];
        const y = rows[b][c];
        const d = typeof x === "number" && typeof y === "number" ? x - y : String(x ?? "") < String(y ?? "") ? -1 : String(x ?? "") > String(y ?? "") ? 1 : 0;
        return d * sign || a - b;
      });
    }
    state.order = order;
    buttons.forEach((b, c) => {
      if (c === state.sortColumn) b.setAttribute("aria-sort", state.descending ? "descending" : "ascending");
      else b.removeAttribute("aria-sort");
    });
    count.textContent = rows.length === 0 ? empty : `${plural(order.length, "row", "rows")} of ${rows.length.toLocaleString("en-US")}`;
    host.dataset.rows = String(order.length);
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
      const row = rows[state.order[n]];
      const div = document.createElement("div");
      div.className = "row";
      div.style.top = `${n * kRowHeight}px`;
      div.style.gridTemplateColumns = template;
      div.dataset.index = String(n);
      columns.forEach(([, kind], c) => {
        const span = document.createElement("span");
        if (kind === "num") span.className = "num";
        if (typeof row[c] === "string") putText(span, row[c]);
        else span.textContent = format(c, row[c]);
        div.append(span);
      });
      fragment.append(div);
    }
    body.replaceChildren(fragment);
  }

  scroller.addEventListener("scroll", () => draw());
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

showCommand();
Promise.all([runners.text.ready(), runners.json.ready()]).then(
  () => (document.body.dataset.ready = "yes"),
  (e) => showFailure(`The WebAssembly program could not start: ${e.message}`));
