// The page's worker: runs lmreport off the page's main thread, on the File
// the user chose, read a piece at a time with synchronous reads of slices
// of it, so that a file of any size opens in bounded memory and the page
// answers while a run reads. The page keeps one worker for each of its
// three runs, so that they run side by side. One message a run:
//   { id, file, name, fileName, lastModified, words, mode }
// mode "text", "json" or "layout"; answered by { id, progress } now and then
// while the file is read, then { id, done: { stdout, stderr, status,
// readError, timing, ... } }: for the text run, lineStarts, where each line
// of standard output starts; for the --json run, doc, the document less its
// lists of records, and records, those lists by member (packRecords); for
// the --layout-json run, layout, the layout's parts and regions in typed
// arrays (packLayout). The buffers go across transferred, not copied. And
// the bytes pane's reads, through the reader of the file last run:
//   { id, file, bytesAt, length } answered by { id, done: { bytes } }.
import { loadLmreport } from "./lmreport.mjs";
import { nameText } from "./names.mjs";
import { kWasmBase64 } from "./wasm.mjs";

// Reads are served from the last piece read, which the program's own
// read-ahead (128 KiB) takes a few calls to use up; a miss reads the next
// kReadPiece bytes at once, a larger read whole.
const kReadPiece = 4 << 20;
// How often, in bytes read, the page hears how far the run has come.
const kProgressStep = 64 << 20;

function base64Bytes(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// Each slice is a fresh buffer (FileReaderSync reads into no buffer of its
// caller's); the one no longer wanted is given up at once, moved out of
// its object by a transferring copy, so that its memory goes back sooner
// than the collector would free it: three runs that read a GiB each would
// otherwise hold a GiB or more of dead slices. (In Chromium this halves
// the peak; ArrayBuffer.prototype.transfer(0) instead doubles it.)
const release = (buffer) => {
  if (buffer.byteLength > 0) structuredClone(buffer, { transfer: [buffer] });
};

function sliceReader(file, onProgress) {
  const reader = new FileReaderSync();
  let pieceAt = 0;
  let piece = new Uint8Array(0);
  // A slice read whole for one large read, given up at the next read: the
  // program has copied it by then.
  let once = null;
  let done = 0;
  let told = 0;
  const slice = (offset, length) => {
    const bytes = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + length)));
    done += bytes.length;
    if (done - told >= kProgressStep) {
      told = done;
      onProgress(offset + bytes.length);
    }
    return bytes;
  };
  return {
    size: file.size,
    read(offset, length) {
      if (once) {
        release(once.buffer);
        once = null;
      }
      if (offset >= pieceAt && offset + length <= pieceAt + piece.length) return piece.subarray(offset - pieceAt, offset - pieceAt + length);
      if (length >= kReadPiece) return (once = slice(offset, length));
      release(piece.buffer);
      pieceAt = offset;
      piece = slice(offset, Math.min(kReadPiece, file.size - offset));
      return piece.subarray(0, Math.min(length, piece.length));
    },
  };
}

// Where each line of the report starts; the last entry is the end.
function lineStarts(bytes) {
  let count = 1;
  for (let i = 0; i < bytes.length; i++) if (bytes[i] === 0x0a) count++;
  const starts = new Uint32Array(count + 1);
  let n = 1;
  for (let i = 0; i < bytes.length; i++) if (bytes[i] === 0x0a) starts[n++] = i + 1;
  starts[n] = bytes.length + 1;
  return starts;
}

// The document's lists of records (code sections, directory entries,
// symbols: tens of thousands of objects, slow to copy to the page) by
// member: { count, members: { name: column } }, a column one of
//   { type: "number", values: Float64Array }, null as NaN;
//   { type: "boolean", values: Uint8Array };
//   { type: "text", values, shown }, the names and the names as shown;
//   { type: "object", keys: { key: Float64Array }, isNull: Uint8Array },
//     a record of numbers (a time, a date, a version) or null;
//   { type: "any", values }, anything else, as it is.
// The document keeps the rest, and an empty list where each was.
function packRecords(doc) {
  const records = {};
  const buffers = [];
  for (const [key, list] of Object.entries(doc)) {
    if (!Array.isArray(list) || !list.every((r) => r !== null && typeof r === "object" && !Array.isArray(r))) continue;
    const n = list.length;
    const names = new Set();
    let shape = "";
    for (const r of list) {
      // Records of one list mostly have the same members: each new set of
      // them is looked through once.
      const keys = Object.keys(r);
      const id = keys.join(",");
      if (id === shape) continue;
      shape = id;
      for (const m of keys) names.add(m);
    }
    const members = {};
    for (const m of names) members[m] = packColumn(list, n, m, buffers);
    records[key] = { count: n, members };
    doc[key] = [];
  }
  return { records, buffers };
}

// One member of the records of a list as a column.
function packColumn(list, n, m, buffers) {
  let numbers = true;
  let booleans = true;
  let texts = true;
  let objects = true;
  for (let i = 0; i < n; i++) {
    const v = list[i][m] ?? null;
    const type = v === null ? "null" : typeof v;
    if (type !== "number" && type !== "null") numbers = false;
    if (type !== "boolean") booleans = false;
    if (type !== "string") texts = false;
    if (type !== "null" && (type !== "object" || Array.isArray(v))) objects = false;
  }
  if (numbers) {
    const values = new Float64Array(n);
    for (let i = 0; i < n; i++) values[i] = list[i][m] ?? NaN;
    buffers.push(values.buffer);
    return { type: "number", values };
  }
  if (booleans) {
    const values = new Uint8Array(n);
    for (let i = 0; i < n; i++) values[i] = list[i][m] ? 1 : 0;
    buffers.push(values.buffer);
    return { type: "boolean", values };
  }
  if (texts) {
    const values = new Array(n);
    const shown = new Array(n);
    for (let i = 0; i < n; i++) shown[i] = nameText((values[i] = list[i][m]));
    return { type: "text", values, shown };
  }
  if (objects) {
    // A record of numbers (a time, a date, a version) or null.
    const keys = {};
    const isNull = new Uint8Array(n);
    for (let i = 0; i < n && objects; i++) {
      const v = list[i][m] ?? null;
      if (v === null) {
        isNull[i] = 1;
        continue;
      }
      for (const k in v) {
        if (typeof v[k] !== "number") {
          objects = false;
          break;
        }
        (keys[k] ??= new Float64Array(n).fill(NaN))[i] = v[k];
      }
    }
    if (objects) {
      buffers.push(isNull.buffer, ...Object.values(keys).map((a) => a.buffer));
      return { type: "object", keys, isNull };
    }
  }
  return { type: "any", values: list.map((r) => r[m] ?? null) };
}

// The most regions the page's bar draws: beyond, runs of records and
// filler are drawn as one.
const kMostRegions = 300;

// The layout's parts in file order as typed arrays: start, length, kind
// (an index into kinds), where its record is in the document (list, an
// index into lists, -1 for none, and index, the record's in its list, -1
// for a record that is no list's entry), whole (the part holds its record
// whole, so that its fields' offsets count from the part's start); the
// regions the bar draws, runs of parts of one kind (first and last part,
// kind, mixed: a run of records and filler drawn as one); for each list,
// where each of its records lies (start, end, first part). The rest of the
// layout (record_kinds, stop, error, status, file_size) as it is.
function packLayout(layout) {
  const all = layout.parts;
  delete layout.parts;
  const n = all.length;
  const kinds = [];
  const kindIds = new Map();
  const lists = [];
  const listIds = new Map();
  // Where each part's record is, read once from its pointer.
  const listOf = new Int32Array(n).fill(-1);
  const indexOf = new Int32Array(n).fill(-1);
  const listIdOf = (name) => {
    let id = listIds.get(name);
    if (id === undefined) {
      listIds.set(name, (id = lists.length));
      lists.push(name);
    }
    return id;
  };
  let sorted = true;
  for (let i = 0; i < n; i++) {
    const p = all[i];
    if (i > 0 && p.offset < all[i - 1].offset) sorted = false;
    if (!p.json) continue;
    const slash = p.json.lastIndexOf("/");
    let at = slash > 0 && slash + 1 < p.json.length ? 0 : -1;
    for (let k = slash + 1; at >= 0 && k < p.json.length; k++) {
      const d = p.json.charCodeAt(k) - 48;
      at = d >= 0 && d <= 9 ? at * 10 + d : -1;
    }
    listOf[i] = listIdOf(at >= 0 ? p.json.slice(0, slash) : p.json);
    indexOf[i] = at;
  }
  // How many parts each record has.
  const pieces = lists.map(() => new Map());
  for (let i = 0; i < n; i++) if (listOf[i] >= 0) {
    const m = pieces[listOf[i]];
    m.set(indexOf[i], (m.get(indexOf[i]) ?? 0) + 1);
  }
  const order = Array.from(all.keys());
  if (!sorted) order.sort((a, b) => all[a].offset - all[b].offset || a - b);
  const start = new Float64Array(n);
  const length = new Float64Array(n);
  const kind = new Uint8Array(n);
  const list = new Int32Array(n);
  const index = new Int32Array(n);
  const whole = new Uint8Array(n);
  const sizes = new Map(layout.record_kinds.map((k) => [k.kind, k.size]));
  for (let i = 0; i < n; i++) {
    const from = order[i];
    const p = all[from];
    start[i] = p.offset;
    length[i] = p.length;
    if (!kindIds.has(p.kind)) {
      kindIds.set(p.kind, kinds.length);
      kinds.push(p.kind);
    }
    kind[i] = kindIds.get(p.kind);
    list[i] = listOf[from];
    index[i] = indexOf[from];
    if (list[i] >= 0) {
      const size = sizes.get(p.kind);
      whole[i] = sizes.has(p.kind) && pieces[list[i]].get(index[i]) === 1 && (size === null || size === p.length) ? 1 : 0;
    }
  }
  // Where each record lies: its parts' span and its first part.
  const records = lists.map(() => ({ start: [], end: [], first: [] }));
  for (let i = 0; i < n; i++) {
    if (list[i] < 0) continue;
    const r = records[list[i]];
    const k = Math.max(index[i], 0);
    if (r.first[k] === undefined) {
      r.first[k] = i;
      r.start[k] = start[i];
      r.end[k] = start[i] + length[i];
    } else {
      r.start[k] = Math.min(r.start[k], start[i]);
      r.end[k] = Math.max(r.end[k], start[i] + length[i]);
    }
  }
  const spans = records.map((r) => ({
    start: Float64Array.from({ length: r.first.length }, (_, k) => r.start[k] ?? NaN),
    end: Float64Array.from({ length: r.first.length }, (_, k) => r.end[k] ?? NaN),
    first: Int32Array.from({ length: r.first.length }, (_, k) => r.first[k] ?? -1),
  }));
  // The regions: runs of parts of one kind, each part after the last.
  const unclaimed = kindIds.get("unclaimed") ?? -1;
  let regions = [];
  for (let i = 0; i < n; i++) {
    const r = regions[regions.length - 1];
    if (r && r.kind === kind[i] && r.end === start[i] && kind[i] !== unclaimed) {
      r.last = i;
      r.end = start[i] + length[i];
    } else regions.push({ kind: kind[i], start: start[i], end: start[i] + length[i], first: i, last: i, mixed: false });
  }
  if (regions.length > kMostRegions) {
    // A merged run is drawn as symbols, a kind a layout of filler alone
    // does not have among its parts'.
    if (!kindIds.has("symbol")) {
      kindIds.set("symbol", kinds.length);
      kinds.push("symbol");
    }
    const symbol = kindIds.get("symbol");
    const filler = kindIds.get("filler") ?? -1;
    const runs = (k) => k === symbol || k === filler;
    const merged = [];
    for (const r of regions) {
      const m = merged[merged.length - 1];
      if (m && runs(m.kind) && runs(r.kind) && m.end === r.start) {
        if (m.kind !== r.kind) m.mixed = true;
        m.kind = symbol;
        m.last = r.last;
        m.end = r.end;
      } else merged.push({ ...r });
    }
    regions = merged;
  }
  const packed = { ...layout, kinds, lists, parts: { count: n, start, length, kind, list, index, whole }, spans, regions };
  const buffers = [start, length, kind, list, index, whole, ...spans.flatMap((s) => [s.start, s.end, s.first])].map((a) => a.buffer);
  return { packed, buffers };
}

const loaded = loadLmreport(base64Bytes(kWasmBase64));
loaded.then(() => postMessage({ ready: true }), (e) => postMessage({ failed: `${e.name}: ${e.message}` }));

// The reader of the file last run, kept for the bytes pane's reads.
let kept = { file: null, reader: null };

function readerOf(file, progress) {
  if (kept.file !== file) kept = { file, reader: sliceReader(file, progress) };
  return kept.reader;
}

// The page's clock: the worker's own counts from its own start.
const now = () => performance.timeOrigin + performance.now();

onmessage = (event) => {
  const { id, file, name, fileName, lastModified, words, mode, bytesAt, length } = event.data;
  loaded.then((lm) => {
    const progress = (offset) => postMessage({ id, progress: offset });
    if (bytesAt !== undefined) {
      let bytes;
      try {
        // A copy: the reader's piece stays here.
        bytes = readerOf(file, () => {}).read(bytesAt, Math.max(0, Math.min(length, file.size - bytesAt))).slice();
      } catch (e) {
        postMessage({ id, failed: `${e.name}: ${e.message}` });
        return;
      }
      postMessage({ id, done: { bytes } }, [bytes.buffer]);
      return;
    }
    let result;
    const buffers = [];
    try {
      const begun = now();
      const reader = sliceReader(file, progress);
      const options = mode === "json" ? { json: true } : mode === "layout" ? { layout: "json" } : {};
      const run = lm.run({ name, fileName, ...reader, lastModified, words, ...options });
      const ran = now();
      const readError = run.readError ? `${run.readError.name}: ${run.readError.message}` : null;
      result = { stdout: run.stdout, stderr: run.stderr, status: run.status, readError };
      buffers.push(run.stdout.buffer, run.stderr.buffer);
      if (mode === "json") {
        const doc = JSON.parse(new TextDecoder().decode(run.stdout));
        result.parsed = now() - ran;
        const { records, buffers: more } = packRecords(doc);
        Object.assign(result, { doc, records });
        buffers.push(...more);
      } else if (mode === "layout") {
        const layout = JSON.parse(new TextDecoder().decode(run.stdout));
        result.parsed = now() - ran;
        const { packed, buffers: more } = packLayout(layout);
        result.layout = packed;
        buffers.push(...more);
        kept = { file, reader };
      } else {
        result.lineStarts = lineStarts(run.stdout);
        buffers.push(result.lineStarts.buffer);
      }
      result.timing = { run: ran - begun, parsed: result.parsed ?? 0, packed: now() - ran - (result.parsed ?? 0), posted: now() };
    } catch (e) {
      postMessage({ id, failed: `${e.name}: ${e.message}` });
      return;
    }
    postMessage({ id, done: result }, buffers);
  });
};
