// The page: opens a file the user picks or drops, runs lmreport on it twice
// (the text report and the --json document, with the same words), and shows
// the report, the records as tables and the map of the file.
import { loadLmreport, listingWords, displayText } from "./lmreport.mjs";
import { fileMap, kKindMeanings } from "./file_map.mjs";
import { kWasmBase64 } from "./wasm.mjs";
import { kAttributeFlags } from "./attribute_flags.mjs";

const $ = (id) => document.getElementById(id);
const hex = (n, width = 0) => `0x${n.toString(16).toUpperCase().padStart(width, "0")}`;
const plural = (n, one, many) => `${n.toLocaleString("en-US")} ${n === 1 ? one : many}`;

function base64Bytes(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

const lm = await loadLmreport(base64Bytes(kWasmBase64));

// The file open now: { name, fileName, bytes, lastModified }, and the last
// run's outputs.
let current = null;
let last = null;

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

async function open(file) {
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (e) {
    // A file the browser cannot read whole (gone, or larger than it holds).
    showFailure(`${file.name} cannot be read: ${e.message}`);
    return;
  }
  // The name's last component has no ".": lmreport appends ".LM", so the
  // file is held under that name, as a command line user would have it.
  const plain = !file.name.replace(/^.*[\\:/]/, "").includes(".");
  current = { name: file.name, fileName: plain ? `${file.name}.LM` : file.name, bytes, lastModified: file.lastModified };
  showCommand();
  run();
}

$("file").addEventListener("change", () => {
  const file = $("file").files[0];
  if (file) open(file);
  $("file").value = "";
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

function run() {
  const started = performance.now();
  const base = { name: current.name, fileName: current.fileName, bytes: current.bytes, lastModified: current.lastModified, words: words() };
  let text;
  let json;
  try {
    text = lm.run({ ...base, json: false });
    json = lm.run({ ...base, json: true });
  } catch (e) {
    // The program itself failed (it never should): say so, keep the page.
    showFailure(`The WebAssembly program failed: ${e.message}`);
    return;
  }
  const ran = performance.now();
  const doc = JSON.parse(new TextDecoder().decode(json.stdout));
  const map = fileMap(current.bytes, doc);
  last = { text, json, doc, name: current.name };
  $("result").hidden = false;
  showSummary(text, json, doc);
  const parsed = performance.now();
  showReport(text);
  const reported = performance.now();
  showMap(map);
  showTables(doc, map);
  const drawn = performance.now();
  document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
  // How long each step took, in ms: the two runs, the document and the map,
  // the report, the map's and the tables' drawing.
  document.body.dataset.timing = [ran - started, parsed - ran, reported - parsed, drawn - reported].map((t) => t.toFixed(1)).join(" ");
}

// A failure of the page itself, not of the run: nothing of the file before
// stays shown.
function showFailure(message) {
  last = null;
  for (const id of ["report", "stderr", "map-bar", "map-key", "table-header", "table-sections", "table-directory", "table-symbols"])
    $(id).textContent = "";
  $("map-legend").tBodies[0].textContent = "";
  $("map-stop").hidden = true;
  $("file-name").textContent = "";
  $("file-size").textContent = "";
  delete $("status").dataset.status;
  $("result").hidden = false;
  $("status").textContent = "failed";
  $("status").className = "failed";
  $("error-line").hidden = false;
  $("error-line").textContent = message;
}

function showSummary(text, json, doc) {
  $("file-name").textContent = doc.file ?? current.fileName;
  $("file-size").textContent = plural(current.bytes.length, "byte", "bytes");
  const status = $("status");
  status.dataset.status = String(text.status);
  if (text.status === 0) {
    status.textContent = "status 0: the report is complete";
    status.className = "";
    $("error-line").hidden = true;
  } else {
    status.textContent = `status ${text.status}`;
    status.className = "failed";
    // The failure messages and the error line: what the run copies to
    // standard error, the document's run without the banner.
    $("error-line").textContent = `${displayText(json.stderr).trimEnd()}\nstatus ${text.status}`;
    $("error-line").hidden = false;
  }
}

// ---- The report ------------------------------------------------------------

// The report's text in pages at its form feeds, each page in blocks of
// lines, so that a long listing is laid out only where it is seen.
const kBlockLines = 400;

function showReport(text) {
  const box = $("report");
  box.textContent = "";
  const pages = displayText(text.stdout).split("\f");
  pages.forEach((page, i) => {
    if (i > 0) {
      const br = document.createElement("div");
      br.className = "page-break";
      br.setAttribute("role", "separator");
      br.innerHTML = "<span>form feed: new page</span>";
      box.append(br);
    }
    const page_ = document.createElement("div");
    page_.className = "report-page";
    const lines = page.split("\n");
    for (let at = 0; at < lines.length; at += kBlockLines) {
      const pre = document.createElement("pre");
      const block = lines.slice(at, at + kBlockLines);
      pre.textContent = block.join("\n") + (at + kBlockLines < lines.length ? "\n" : "");
      pre.style.containIntrinsicSize = `auto ${block.length * 17}px`;
      page_.append(pre);
    }
    box.append(page_);
  });
  $("stderr").textContent = displayText(text.stderr);
}

function save(bytes, name, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
const stem = () => last.name.replace(/\.[^.\\:/]*$/, "");
$("save-txt").addEventListener("click", () => last && save(last.text.stdout, `${stem()}.txt`, "text/plain"));
$("save-json").addEventListener("click", () => last && save(last.json.stdout, `${stem()}.json`, "application/json"));

// ---- The map ---------------------------------------------------------------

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
  return `offset ${hex(start)} (${start.toLocaleString("en-US")}), ${plural(end - start, "byte", "bytes")}`;
}

function showMap(map) {
  const bar = $("map-bar");
  bar.textContent = "";
  $("map-end").textContent = `${hex(map.length)} (${plural(map.length, "byte", "bytes")})`;
  const scale = scaleOf(map);
  // Parts that overlap one before them (a table placed over another) go in
  // a lower lane.
  let reach = 0;
  const tbody = $("map-legend").tBodies[0];
  tbody.textContent = "";
  for (const r of map.regions) {
    const div = document.createElement("div");
    div.className = `region ${r.kind}${r.listed ? "" : " unread"}${r.start < reach ? " lane1" : ""}`;
    reach = Math.max(reach, r.end);
    div.style.left = `${scale.x(r.start)}%`;
    div.style.width = `${Math.max(scale.x(r.end) - scale.x(r.start), 0.3)}%`;
    div.dataset.kind = r.kind;
    div.dataset.start = String(r.start);
    div.dataset.end = String(r.end);
    div.setAttribute("aria-label", `${r.label}: ${describeRange(r.start, r.end)}`);
    div.region = r;
    bar.append(div);
    const tr = tbody.insertRow();
    for (const cell of [r.label, hex(r.start), (r.end - r.start).toLocaleString("en-US"), r.listed ? "yes" : "no"])
      tr.insertCell().textContent = cell;
  }
  bar.setAttribute("aria-label", `map of ${map.length} bytes in ${map.regions.length} parts`);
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
    stopBox.textContent = `Reading stopped at ${hex(offset)} (${offset.toLocaleString("en-US")})${missing}: ` +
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
$("map-bar").addEventListener("mousemove", (e) => {
  const div = e.target.closest(".region");
  if (!div) {
    tip.hidden = true;
    return;
  }
  const r = div.region;
  const box = div.getBoundingClientRect();
  const fraction = box.width > 0 ? Math.min(Math.max((e.clientX - box.left) / box.width, 0), 0.999999) : 0;
  const offset = r.start + Math.floor(fraction * (r.end - r.start));
  const piece = pieceAt(r, offset);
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
  tip.style.left = `${Math.min(e.clientX - mapBox.left + 12, mapBox.width - 300)}px`;
  tip.style.top = `${e.clientY - mapBox.top + 16}px`;
  tip.hidden = false;
});
$("map-bar").addEventListener("mouseleave", () => (tip.hidden = true));

// ---- The tables --------------------------------------------------------------

const pad2 = (n) => String(n).padStart(2, "0");
const time = (t) => `${pad2(t.hour)}:${pad2(t.minute)}:${pad2(t.second)}`;
const date = (d) => `${d.year}-${pad2(d.month)}-${pad2(d.day)}`;
const version = (v) => `${v.major}.${v.minor}`;

function headerRows(h) {
  const rows = [
    ["module_name", "module name", h.module_name],
    ["linker_version", "linker version", version(h.linker_version)],
    ["format_version", "format version", `${version(h.format_version)}${h.latest_format ? " (the latest, 1.11)" : ""}`],
    ["link_time", "link time", time(h.link_time)],
    ["link_date", "link date", date(h.link_date)],
    ["version_number", "version number", h.version_number],
    ["data_segment_size", "data segment size", h.data_segment_size],
    ["init_pointer_count", "initialized data pointers", h.init_pointer_count],
    ["attribute_flags", "attribute flags", hex(h.attribute_flags, 2)],
  ];
  for (const [bit, name, meaning] of kAttributeFlags) {
    const set = (h.attribute_flags & bit) !== 0;
    rows.push([name, `flag ${hex(bit, 2)}: ${meaning}`, set ? "set" : "clear"]);
  }
  rows.push(
    ["code_section_count", "code section count", h.code_section_count],
    ["code_sections_listed", "code sections listed", h.code_sections_listed],
    ["directory_offset", "directory offset", `${hex(h.directory_offset)} (${h.directory_offset})`],
    ["symbol_table_offset", "symbol table offset", `${hex(h.symbol_table_offset)} (${h.symbol_table_offset})`],
  );
  return rows.map(([key, field, value], i) => [i + 1, key, field, value]);
}

const tables = {};

function showTables(doc, map) {
  const offsets = (kind) => map.regions.filter((r) => r.kind === kind).flatMap((r) => r.pieces || []);
  tables.header = makeTable($("table-header"), {
    columns: [["#", "num"], ["key", ""], ["field", ""], ["value", ""]],
    rows: doc.header ? headerRows(doc.header) : [],
    nameColumn: 2,
    empty: doc.header ? "" : "The run read no header.",
  });
  const sectionAt = offsets("code_sections");
  tables.sections = makeTable($("table-sections"), {
    columns: [["#", "num"], ["offset", "num"], ["name", ""], ["length", "num"], ["resident", ""], ["nocache", ""]],
    rows: (doc.code_sections || []).map((s, i) => [s.number, sectionAt[i] ? sectionAt[i].start : null, s.section_name, s.section_length, s.resident ? "yes" : "no", s.nocache ? "yes" : "no"]),
    nameColumn: 2,
    empty: doc.code_sections ? "The module has no code sections." : "The run read no code section table.",
    hexColumns: [1],
  });
  const dirAt = offsets("directory").filter((p) => p.label !== "directory head");
  tables.directory = makeTable($("table-directory"), {
    columns: [["#", "num"], ["offset", "num"], ["sect", "num"], ["mod-name", ""], ["fl", "num"], ["c-len", "num"], ["d-len", "num"], ["mod-time", ""], ["mod-date", ""], ["ver", ""]],
    rows: Array.isArray(doc.directory)
      ? doc.directory.map((d, i) => [i + 1, dirAt[i] ? dirAt[i].start : null, d.sect, d.mod_name, d.fl, d.c_len, d.d_len, time(d.mod_time), date(d.mod_date), d.ver ? version(d.ver) : ""])
      : [],
    nameColumn: 3,
    empty: !("directory" in doc) ? "The run did not list the directory: tick \u201cobject module directory\u201d." : doc.directory === null ? "The module has no object module directory." : "The directory has no entries.",
    hexColumns: [1, 4],
  });
  const symAt = map.regions.filter((r) => r.kind === "symbols").flatMap((r) => r.pieces).filter((p) => p.label !== "filler");
  tables.symbols = makeTable($("table-symbols"), {
    columns: [["#", "num"], ["offset", "num"], ["fl", "num"], ["iC", "num"], ["sect", "num"], ["offs", "num"], ["ownx", "num"], ["symbol-name", ""]],
    rows: Array.isArray(doc.symbols)
      ? doc.symbols.map((s, i) => [i + 1, symAt[i] ? symAt[i].start : null, s.fl, s.iC, s.sect, s.offs, s.ownx, s.symbol_name])
      : [],
    nameColumn: 7,
    empty: !("symbols" in doc) ? "The run did not list the symbol table: tick \u201csymbol table\u201d." : doc.symbols === null ? "The module has no symbol table." : "The symbol table has no records.",
    hexColumns: [1, 2, 3, 4, 5, 6],
  });
}

// A table of any number of rows that sorts by a column and filters by name,
// with only the rows in view in the document.
const kRowHeight = 22;

function makeTable(host, { columns, rows, nameColumn, empty, hexColumns = [] }) {
  host.textContent = "";
  const tools = document.createElement("div");
  tools.className = "tools";
  const filter = document.createElement("input");
  filter.type = "search";
  filter.placeholder = "filter by name";
  filter.className = "filter";
  filter.setAttribute("aria-label", `filter by ${columns[nameColumn][0]}`);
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
    if (typeof v === "number" && hexColumns.includes(c)) return hex(v, c === 1 ? 4 : 2);
    return String(v);
  }

  function apply() {
    const text = state.filter.toLowerCase();
    let order = rows.map((_, i) => i);
    if (text) order = order.filter((i) => String(rows[i][nameColumn]).toLowerCase().includes(text));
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
        span.textContent = format(c, row[c]);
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

// Hidden panels have no height: a table shown redraws its rows.
for (const tab of document.querySelectorAll("[role=tab]")) {
  tab.addEventListener("click", () => {
    for (const t of document.querySelectorAll("[role=tab]")) t.setAttribute("aria-selected", String(t === tab));
    for (const panel of document.querySelectorAll(".panel")) panel.hidden = panel.dataset.panel !== tab.dataset.tab;
    const table = tables[tab.dataset.tab];
    if (table) table.redraw();
  });
}

showCommand();
document.body.dataset.ready = "yes";
