// The map of a load module: where its parts lie in the file, for the page's
// bar. The JSON document of a run says what the run read (the header's
// offsets and counts, how many entries and records it took, the error that
// ended it); the file's bytes give what the document does not carry: the
// heads' counts of a table the run did not list, the word table's size and
// where each symbol record and each run of zero filler lies. Bytes no part
// claims are the unclaimed regions. A failed run's stop is the offset of the
// first byte the run could not accept: the end of the file for a read cut
// short, else the field whose value ended the run.
//
//   fileMap(file, doc) -> { length, regions, stop }
//   file: the bytes (a Uint8Array), or { size, read(offset, length) } as
//     lmreport.mjs takes it, read here only where the map needs bytes
//   regions: [{ kind, start, end, label, meaning, listed, pieces? }] in file order
//     (pieces: the entries or records of a table, [{ start, end, label }])
//   stop: null, or { offset, wantedStart, wantedEnd, number, message }

const kHeaderSize = 64;
const kSectionEntrySize = 32;
const kDirectoryHeadSize = 4;
const kDirectoryEntrySize = 30;
const kSymbolHeadSize = 6;
const kSymbolFixedSize = 9;
const kSymbolNameMax = 31;
const kDirectoryOffsetField = 0x28;
const kSymbolOffsetField = 0x2c;

// The file's bytes through its reader, a piece at a time: at(i) a byte,
// zerosEnd(i) the end of the run of zero bytes from i.
const kPiece = 1 << 20;

function pieceReader(file) {
  const size = file instanceof Uint8Array ? file.length : file.size;
  const read = file instanceof Uint8Array ? (offset, length) => file.subarray(offset, offset + length) : file.read;
  let pieceAt = -1;
  let piece = null;
  const load = (i) => {
    pieceAt = i - (i % kPiece);
    piece = read(pieceAt, Math.min(kPiece, size - pieceAt));
  };
  const at = (i) => {
    if (i < 0 || i >= size) return undefined;
    if (piece === null || i < pieceAt || i >= pieceAt + piece.length) load(i);
    return piece[i - pieceAt];
  };
  const zerosEnd = (i) => {
    while (i < size) {
      if (piece === null || i < pieceAt || i >= pieceAt + piece.length) load(i);
      let k = i - pieceAt;
      const n = piece.length;
      // Four bytes a step where the piece's buffer is aligned for it.
      while (k < n && ((piece.byteOffset + k) & 3) !== 0 && piece[k] === 0) k++;
      if (k < n && piece[k] === 0) {
        const words = new Uint32Array(piece.buffer, piece.byteOffset + k, (n - k) >> 2);
        let w = 0;
        while (w < words.length && words[w] === 0) w++;
        k += 4 * w;
        while (k < n && piece[k] === 0) k++;
      }
      i = pieceAt + k;
      if (k < n) return i;
      if (piece.length === 0) return size;
    }
    return size;
  };
  return { size, at, zerosEnd };
}

const u16 = (b, at) => b.at(at) | (b.at(at + 1) << 8);
const s16 = (b, at) => (u16(b, at) << 16) >> 16;

export const kKindMeanings = {
  header: "the 64-byte header: the mark \"PG\", the module's name, versions, link time, data segment figures, attribute flags, the code section count and where the directory and the symbol table lie",
  code_sections: "the code section table: one 32-byte entry a section, its name, placement (resident, nocache) and length",
  directory: "the object module directory: its mark 0xBBBB and count, then one 30-byte entry for each object module linked in",
  symbol_head: "the symbol table's head: its mark 0xCCCC, the record count and the size of the word table",
  word_table: "the symbol table's word table, passed over unread",
  symbols: "the symbol records: each a length byte, iC, ownx, sect, offs, fl and the name",
  filler: "zero filler bytes before a symbol record",
  symbol_end: "the zero byte after the last record and the end mark 0xEEEE",
  unclaimed: "bytes that no part of the module claims",
  cut_short: "the start of the part the run was reading when the file ended",
};

export function fileMap(file, doc) {
  const bytes = pieceReader(file);
  const length = bytes.size;
  const regions = [];
  const number = doc.error ? doc.error.number : 0;
  const message = doc.error ? doc.error.message : "";
  let stop = null;
  const stopAt = (offset, wantedStart = offset, wantedEnd = offset) => {
    stop = { offset, wantedStart, wantedEnd, number, message };
  };
  // A region within the file; a part that reaches beyond the end is cut
  // there.
  const add = (kind, start, end, label, listed, pieces) => {
    const cut = Math.min(end, length);
    if (start >= length || cut <= start) return;
    regions.push({ kind, start, end: cut, label, meaning: kKindMeanings[kind], listed: listed && stop === null, pieces });
  };

  // The file did not open, or held no readable header.
  if (!("last_modified" in doc)) return { length, regions, stop };
  add("header", 0, kHeaderSize, "header", true);
  if (!("header" in doc)) {
    if (number === 10) stopAt(length, 0, kHeaderSize);
    else if (number === 11) stopAt(0, 0, 2);
    return finish(bytes, { length, regions, stop });
  }
  const header = doc.header;

  // The code section table, as far as the run read it.
  const listed = header.code_sections_listed;
  const read = doc.code_sections ? doc.code_sections.length : 0;
  const sectionPieces = [];
  for (let i = 0; i < listed; i++) {
    const start = kHeaderSize + kSectionEntrySize * i;
    if (start >= length) break;
    sectionPieces.push({ start, end: Math.min(start + kSectionEntrySize, length), label: `code section ${i + 1}` });
  }
  add("code_sections", kHeaderSize, kHeaderSize + kSectionEntrySize * listed,
      `code section table, ${listed} entr${listed === 1 ? "y" : "ies"}`, true, sectionPieces);
  if (read < listed) {
    const start = kHeaderSize + kSectionEntrySize * read;
    if (number === 37) stopAt(start);
    else stopAt(length, start, start + kSectionEntrySize);
  }

  // The directory: listed when the document has it.
  const directoryListed = "directory" in doc && stop === null;
  const dirAt = header.directory_offset;
  if (dirAt !== 0 && dirAt < 0x80000000) {
    const count = dirAt + kDirectoryHeadSize <= length ? Math.max(0, s16(bytes, dirAt + 2)) : 0;
    const entries = directoryListed && Array.isArray(doc.directory) ? doc.directory.length : count;
    const pieces = [{ start: dirAt, end: Math.min(dirAt + kDirectoryHeadSize, length), label: "directory head" }];
    for (let i = 0; i < count; i++) {
      const start = dirAt + kDirectoryHeadSize + kDirectoryEntrySize * i;
      if (start >= length) break;
      pieces.push({ start, end: Math.min(start + kDirectoryEntrySize, length), label: `directory entry ${i + 1}` });
    }
    add("directory", dirAt, dirAt + kDirectoryHeadSize + kDirectoryEntrySize * count,
        `object module directory, ${count} entr${count === 1 ? "y" : "ies"}`, directoryListed, pieces);
    if (directoryListed) {
      if (number === 111) stopped(dirAt, dirAt, dirAt + 2);
      if (number === 110) {
        const start = entries === 0 && dirAt + kDirectoryHeadSize > length ? dirAt
                                                                           : dirAt + kDirectoryHeadSize + kDirectoryEntrySize * entries;
        stopped(length, start, start + (start === dirAt ? kDirectoryHeadSize : kDirectoryEntrySize));
      }
    }
  }
  if (directoryListed && number === 109) stopped(kDirectoryOffsetField, kDirectoryOffsetField, kDirectoryOffsetField + 4);

  // The symbol table: head, word table, records with their filler, end.
  const symbolsListed = "symbols" in doc && stop === null;
  const symAt = header.symbol_table_offset;
  if (symAt !== 0 && symAt < 0x80000000) {
    const head = symAt + kSymbolHeadSize <= length;
    add("symbol_head", symAt, symAt + kSymbolHeadSize, "symbol table head", symbolsListed);
    if (symbolsListed && number === 210) stopped(length, symAt, symAt + kSymbolHeadSize);
    if (symbolsListed && number === 211) stopped(symAt, symAt, symAt + 2);
    if (head) {
      const count = s16(bytes, symAt + 2);
      const words = u16(bytes, symAt + 4);
      const wordsAt = symAt + kSymbolHeadSize;
      add("word_table", wordsAt, wordsAt + 2 * words, `word table, ${words} word${words === 1 ? "" : "s"}`, symbolsListed);
      let at = wordsAt + 2 * words;
      if (symbolsListed && number === 212) stopped(wordsAt, wordsAt, at);
      // Walks the records as the run reads them: the byte after the word
      // table is read on its own; then each record, after its filler, is
      // read with the byte after it.
      const recordsStart = at;
      const pieces = [];
      const fillers = [];
      let problem = at >= length ? 213 : 0;
      for (let i = 0; problem === 0 && i < count; i++) {
        const fillerAt = at;
        at = bytes.zerosEnd(at);
        if (at > fillerAt) fillers.push({ start: fillerAt, end: at, label: "filler" });
        if (at >= length) problem = 214;
        else if (bytes.at(at) > kSymbolNameMax) problem = 215;
        else if (at + kSymbolFixedSize + bytes.at(at) + 1 > length) problem = 216;
        else {
          pieces.push({ start: at, end: at + kSymbolFixedSize + bytes.at(at), label: `symbol ${i + 1}` });
          at += kSymbolFixedSize + bytes.at(at);
        }
      }
      if (problem === 0 && bytes.at(at) !== 0) problem = 225;
      else if (problem === 0 && at + 3 > length) problem = 226;
      else if (problem === 0 && u16(bytes, at + 1) !== 0xeeee) problem = 227;
      if (fillers.length <= 256) {
        // Each run of records between fillers a region, each filler one.
        let run = [];
        const flush = () => {
          if (run.length === 0) return;
          const first = run[0].label.slice(7);
          const last = run[run.length - 1].label.slice(7);
          add("symbols", run[0].start, run[run.length - 1].end,
              first === last ? `symbol record ${first}` : `symbol records ${first} to ${last}`, symbolsListed, run);
          run = [];
        };
        const all = [...pieces, ...fillers].sort((a, b) => a.start - b.start);
        for (const p of all) {
          if (p.label !== "filler") {
            run.push(p);
            continue;
          }
          flush();
          const n = p.end - p.start;
          add("filler", p.start, p.end, `filler, ${n} zero byte${n === 1 ? "" : "s"}`, symbolsListed);
        }
        flush();
      } else {
        const all = [...pieces, ...fillers].sort((a, b) => a.start - b.start);
        add("symbols", recordsStart, at, `${pieces.length} symbol records and ${fillers.length} runs of filler`, symbolsListed, all);
      }
      if (problem === 0 || problem === 227) add("symbol_end", at, at + 3, "final zero byte and end mark", symbolsListed);
      if (symbolsListed && number >= 213 && number <= 227) {
        if (number === 213) stopped(length, recordsStart, recordsStart + 1);
        if (number === 214) stopped(length, at, at + 1);
        if (number === 215) stopped(at, at, at + 1);
        if (number === 216) stopped(length, at, at + kSymbolFixedSize + bytes.at(at) + 1);
        if (number === 225) stopped(at, at, at + 1);
        if (number === 226) stopped(length, at + 1, at + 3);
        if (number === 227) stopped(at + 1, at + 1, at + 3);
      }
    }
  }
  if (symbolsListed && number === 209) stopped(kSymbolOffsetField, kSymbolOffsetField, kSymbolOffsetField + 4);
  return finish(bytes, { length, regions, stop });

  function stopped(offset, wantedStart, wantedEnd) {
    if (stop === null) stopAt(offset, wantedStart, wantedEnd);
  }
}

// Sorts the regions and adds the unclaimed stretches between them; the
// bytes of the record a run was reading when the file ended are the part
// cut short.
function finish(bytes, map) {
  const parts = map.regions.slice().sort((a, b) => a.start - b.start || a.end - b.end);
  const out = [];
  let covered = 0;
  const stop = map.stop;
  const gap = (start, end) => {
    if (stop && stop.offset === map.length && stop.wantedEnd > map.length && stop.wantedStart < end && stop.wantedStart >= start) {
      if (stop.wantedStart > start) out.push(unclaimed(start, stop.wantedStart));
      const n = end - stop.wantedStart;
      out.push({ kind: "cut_short", start: stop.wantedStart, end, label: `cut short, ${n} byte${n === 1 ? "" : "s"} of ${stop.wantedEnd - stop.wantedStart}`,
                 meaning: kKindMeanings.cut_short, listed: true });
    } else out.push(unclaimed(start, end));
  };
  for (const r of parts) {
    if (r.start > covered) gap(covered, r.start);
    out.push(r);
    covered = Math.max(covered, r.end);
  }
  if (map.length > covered) gap(covered, map.length);
  map.regions = out;
  return map;
}

function unclaimed(start, end) {
  const n = end - start;
  return { kind: "unclaimed", start, end, label: `unclaimed, ${n} byte${n === 1 ? "" : "s"}`, meaning: kKindMeanings.unclaimed, listed: true };
}

