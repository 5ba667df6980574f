// The page's worker: runs lmreport off the page's main thread, on the File
// the user chose, read a piece at a time with synchronous reads of slices
// of it, so that a file of any size opens in bounded memory and the page
// answers while a run reads. The page keeps one worker for each of its
// three runs, so that they run side by side. The first message is the
// program compiled, { module }; then one message a run:
//   { id, file, name, fileName, lastModified, words, mode }
// mode "text", "json" or "layout"; answered by { id, progress } now and then
// while the file is read, then { id, done: { stdout, stderr, status,
// readError, bytesRead, timing, ... } }: for the text run, lineStarts, where each line
// of standard output starts (for every run); for the --json run, doc, the
// document less its lists of records, and lists, the lines each list's
// records are on (outline), which the page parses as it shows them; for
// the --layout-json run, layout, the layout's parts and regions in typed
// arrays (packLayout). The buffers go across transferred, not copied. And
// the bytes pane's reads, through the reader of the file last run:
//   { id, file, bytesAt, length } answered by { id, done: { bytes } }.
import { loadLmreport } from "./lmreport.mjs";

// Reads are served from the last piece read, which the program's own
// read-ahead (128 KiB) takes a few calls to use up; a miss reads the next
// kReadPiece bytes at once, a larger read whole.
const kReadPiece = 4 << 20;
// How often, in bytes read, the page hears how far the run has come.
const kProgressStep = 64 << 20;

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
    // How many bytes the reads have read from the file.
    bytesRead: () => done,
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

// Where each line of the program's output starts; the last entry is the
// end, as if a newline followed.
function lineStarts(bytes) {
  let count = 1;
  for (let i = bytes.indexOf(0x0a); i >= 0; i = bytes.indexOf(0x0a, i + 1)) count++;
  const starts = new Uint32Array(count + 1);
  let n = 1;
  for (let i = bytes.indexOf(0x0a); i >= 0; i = bytes.indexOf(0x0a, i + 1)) starts[n++] = i + 1;
  starts[n] = bytes.length + 1;
  return starts;
}

// Line n of the program's output, its newline left out, as a function of
// n. starts: lineStarts. The output is decoded whole once where each byte
// is one character (the usual case: a call of the decoder a line costs
// more than all of the output at once), else a line at a time.
function lineTexts(bytes, starts) {
  const decoder = new TextDecoder();
  const text = decoder.decode(bytes);
  if (text.length === bytes.length) return Object.assign((n) => text.slice(starts[n], starts[n + 1] - 1), { whole: text });
  return (n) => decoder.decode(bytes.subarray(starts[n], starts[n + 1] - 1));
}

// The program writes each of a document's top-level lists of records one
// record a line, at an indent of four ("    {...},"), between the line
// "  "KEY": [" and the line "  ]". Returns the outline: the document with
// those lines left out, parsed (small: no list's records), and for each
// such list the lines its records are on, { first, count }, for whoever
// parses a record when it is wanted (lineRecord). starts: lineStarts;
// line: lineTexts; only: the one list to take out, where not every list.
function outline(bytes, starts, line, only = null) {
  const lines = starts.length - 1;
  const kept = [];
  const lists = {};
  const isRecord = (n) => {
    const s = starts[n];
    return starts[n + 1] - s > 6 && bytes[s] === 0x20 && bytes[s + 1] === 0x20 && bytes[s + 2] === 0x20 && bytes[s + 3] === 0x20 && bytes[s + 4] === 0x7b;
  };
  for (let n = 0; n < lines; n++) {
    const s = starts[n];
    const e = starts[n + 1] - 1;
    const text = line(n);
    kept.push(text);
    if (!(bytes[s] === 0x20 && bytes[s + 1] === 0x20 && bytes[s + 2] === 0x22 && bytes[e - 1] === 0x5b)) continue;
    const key = JSON.parse(text.slice(2, text.lastIndexOf(":")));
    if (only !== null && key !== only) continue;
    let end = n + 1;
    while (end < lines && isRecord(end)) end++;
    lists[key] = { first: n + 1, count: end - n - 1 };
    n = end - 1;
  }
  const doc = JSON.parse(kept.join("\n"));
  for (const [key, value] of Object.entries(doc)) {
    if (!Array.isArray(value) || (only !== null && key !== only)) continue;
    // A list left whole in the outline is one whose records are not one a
    // line: the page would show it as empty.
    if (value.length > 0) throw new Error(`the document's ${key} is not one record a line`);
    lists[key] ??= { first: 0, count: 0 };
  }
  return { doc, lists };
}

// Record i of a list of the outline, parsed from its line (less the comma
// between records).
function lineRecord(line, list, i) {
  const text = line(list.first + i);
  return JSON.parse(text.endsWith(",") ? text.slice(0, -1) : text);
}

// The layout's parts as the program writes each on its line, its keys in
// one order: `    {"kind": "K", "offset": N, "length": N, "json": "P"},`
// (or `"json": null`; no comma after the last). partsOf takes a part's
// strings and numbers by a scan of the line's bytes, without the line's
// text (half the time of a JSON.parse a line); a line of any other form
// (a string with an escape, a key more or fewer) is parsed as JSON.
// whole: the output decoded, where each byte is one character, else null.
const ascii = (s) => Array.from(s, (c) => c.charCodeAt(0));
const kPartStart = ascii('    {"kind": "');
const kPartOffset = ascii('", "offset": ');
const kPartLength = ascii(', "length": ');
const kPartJson = ascii(', "json": ');
const kNull = ascii("null");

function partsOf(bytes, starts, line, list) {
  const whole = line.whole ?? null;
  const all = new Array(list.count);
  // Where each word ends if the bytes at i are it, else -1.
  const word = (i, w) => {
    for (let k = 0; k < w.length; k++) if (bytes[i + k] !== w[k]) return -1;
    return i + w.length;
  };
  // Where the string at i ends (its closing quote), -1 if it holds an escape.
  const stringEnd = (i, e) => {
    while (i < e && bytes[i] !== 0x22 && bytes[i] !== 0x5c) i++;
    return i < e && bytes[i] === 0x22 ? i : -1;
  };
  let number = 0;
  // Where the whole number at i ends, its value in number; -1 if none.
  const numberEnd = (i, e) => {
    const from = i;
    number = 0;
    for (let d; i < e && (d = bytes[i] - 48) >= 0 && d <= 9; i++) number = number * 10 + d;
    return i > from && i - from <= 15 ? i : -1;
  };
  // The last kind's string, reused while the next parts are of its kind.
  let kindAt = 0;
  let kindLength = -1;
  let kind = "";
  const part = (s, e) => {
    let i = word(s, kPartStart);
    if (i < 0) return null;
    const kindEnd = stringEnd(i, e);
    if (kindEnd < 0) return null;
    let same = kindEnd - i === kindLength;
    for (let k = 0; same && k < kindLength; k++) same = bytes[i + k] === bytes[kindAt + k];
    if (!same) {
      kind = whole.slice(i, kindEnd);
      kindAt = i;
      kindLength = kindEnd - i;
    }
    if ((i = word(kindEnd, kPartOffset)) < 0 || (i = numberEnd(i, e)) < 0) return null;
    const offset = number;
    if ((i = word(i, kPartLength)) < 0 || (i = numberEnd(i, e)) < 0) return null;
    const length = number;
    if ((i = word(i, kPartJson)) < 0) return null;
    let json = null;
    if (bytes[i] === 0x22) {
      const end = stringEnd(i + 1, e);
      if (end < 0) return null;
      json = whole.slice(i + 1, end);
      i = end + 1;
    } else if ((i = word(i, kNull)) < 0) return null;
    if (bytes[i] !== 0x7d || !(i + 1 === e || (i + 2 === e && bytes[i + 1] === 0x2c))) return null;
    return { kind, offset, length, json };
  };
  for (let i = 0; i < list.count; i++) {
    const n = list.first + i;
    all[i] = (whole !== null && part(starts[n], starts[n + 1] - 1)) || lineRecord(line, list, i);
  }
  return all;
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
// layout (record_kinds, stop, error, status, file_size) as it is. parts:
// the layout's parts as the program wrote them.
function packLayout(layout, all) {
  const n = all.length;
  const kinds = [];
  const kindIds = new Map();
  const lists = [];
  const listIds = new Map();
  // Where each part's record is, read once from its pointer; how many parts
  // each record has (by index + 1: a list's own record is -1); each list's
  // highest index.
  const listOf = new Int32Array(n).fill(-1);
  const indexOf = new Int32Array(n).fill(-1);
  const pieces = [];
  const highest = [];
  let sorted = true;
  for (let i = 0; i < n; i++) {
    const p = all[i];
    if (i > 0 && p.offset < all[i - 1].offset) sorted = false;
    const pointer = p.json;
    if (!pointer) continue;
    const slash = pointer.lastIndexOf("/");
    let at = slash > 0 && slash + 1 < pointer.length ? 0 : -1;
    for (let k = slash + 1; at >= 0 && k < pointer.length; k++) {
      const d = pointer.charCodeAt(k) - 48;
      at = d >= 0 && d <= 9 ? at * 10 + d : -1;
    }
    const name = at >= 0 ? pointer.slice(0, slash) : pointer;
    let id = listIds.get(name);
    if (id === undefined) {
      listIds.set(name, (id = lists.length));
      lists.push(name);
      pieces.push([]);
      highest.push(0);
    }
    listOf[i] = id;
    indexOf[i] = at;
    const counts = pieces[id];
    counts[at + 1] = (counts[at + 1] ?? 0) + 1;
    if (at > highest[id]) highest[id] = at;
  }
  let order = null;
  if (!sorted) {
    order = Array.from(all.keys());
    order.sort((a, b) => all[a].offset - all[b].offset || a - b);
  }
  const start = new Float64Array(n);
  const length = new Float64Array(n);
  const kind = new Uint8Array(n);
  const list = new Int32Array(n);
  const index = new Int32Array(n);
  const whole = new Uint8Array(n);
  const sizes = new Map(layout.record_kinds.map((k) => [k.kind, k.size]));
  // Where each record lies: its parts' span and its first part.
  const spans = highest.map((h) => ({ start: new Float64Array(h + 1).fill(NaN), end: new Float64Array(h + 1).fill(NaN), first: new Int32Array(h + 1).fill(-1) }));
  for (let i = 0; i < n; i++) {
    const from = order ? order[i] : i;
    const p = all[from];
    const s = (start[i] = p.offset);
    const e = s + (length[i] = p.length);
    let k = kindIds.get(p.kind);
    if (k === undefined) {
      kindIds.set(p.kind, (k = kinds.length));
      kinds.push(p.kind);
    }
    kind[i] = k;
    const l = (list[i] = listOf[from]);
    const at = (index[i] = indexOf[from]);
    if (l < 0) continue;
    const size = sizes.get(p.kind);
    whole[i] = size !== undefined && pieces[l][at + 1] === 1 && (size === null || size === p.length) ? 1 : 0;
    const span = spans[l];
    const r = Math.max(at, 0);
    if (span.first[r] < 0) {
      span.first[r] = i;
      span.start[r] = s;
      span.end[r] = e;
    } else {
      if (s < span.start[r]) span.start[r] = s;
      if (e > span.end[r]) span.end[r] = e;
    }
  }
  // The regions: runs of parts of one kind, each part after the last.
  const unclaimed = kindIds.get("unclaimed") ?? -1;
  let regions = [];
  let r = null;
  for (let i = 0; i < n; i++) {
    if (r && r.kind === kind[i] && r.end === start[i] && kind[i] !== unclaimed) {
      r.last = i;
      r.end = start[i] + length[i];
    } else regions.push((r = { kind: kind[i], start: start[i], end: start[i] + length[i], first: i, last: i, mixed: false }));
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

// The page compiles the program once and posts the compiled module to each
// of its workers as their first message: { module }.
let takeModule = null;
const loaded = new Promise((resolve) => (takeModule = resolve)).then((module) => loadLmreport(module));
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
  if (event.data.module) {
    takeModule(event.data.module);
    return;
  }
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
      result = { stdout: run.stdout, stderr: run.stderr, status: run.status, readError, bytesRead: reader.bytesRead() };
      buffers.push(run.stdout.buffer, run.stderr.buffer);
      result.lineStarts = lineStarts(run.stdout);
      if (mode === "json") {
        // The page parses the records it shows from their lines.
        Object.assign(result, outline(run.stdout, result.lineStarts, lineTexts(run.stdout, result.lineStarts)));
        result.parsed = now() - ran;
      } else if (mode === "layout") {
        const line = lineTexts(run.stdout, result.lineStarts);
        const { doc, lists } = outline(run.stdout, result.lineStarts, line, "parts");
        const parts = lists.parts ?? { first: 0, count: 0 };
        const all = partsOf(run.stdout, result.lineStarts, line, parts);
        delete doc.parts;
        result.parsed = now() - ran;
        const { packed, buffers: more } = packLayout(doc, all);
        result.layout = packed;
        buffers.push(...more);
        kept = { file, reader };
      }
      buffers.push(result.lineStarts.buffer);
      result.timing = { run: ran - begun, parsed: result.parsed ?? 0, packed: now() - ran - (result.parsed ?? 0), posted: now() };
    } catch (e) {
      postMessage({ id, failed: `${e.name}: ${e.message}` });
      return;
    }
    postMessage({ id, done: result }, buffers);
  });
};
