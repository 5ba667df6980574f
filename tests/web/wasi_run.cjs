// Runs a WASI command (lmreport.wasm) under Node's built-in WASI as a
// command of the host runs: its words, its working folder, its standard
// streams and its exit status. tests/web/wasi_run.sh starts it.
//   node wasi_run.cjs --output|--closed-output PROGRAM.wasm [WORD...]
// As a module it gives utcOffsets(), the text of LMREPORT_UTC_OFFSETS for
// the local time of the JavaScript engine it runs in.
// - The words go over byte for byte, as the host's command line holds them
//   (read from /proc/self/cmdline where there is one), not through
//   JavaScript strings, which would change bytes that are not UTF-8.
// - The host's "/" is the program's one preopened folder, and PWD names the
//   working folder, against which the program resolves relative names.
// - LMREPORT_UTC_OFFSETS gives the program local time, which WASI lacks:
//   local time's offset from UTC at the start of 1980 and at each change of
//   it up to the end of 2107, as Node sees local time (TZ, a named zone).
// - With --closed-output the program has no standard output: every call on
//   descriptor 1 answers EBADF.
"use strict";
const fs = require("fs");
const path = require("path");

const kBadDescriptor = 8;  // WASI's EBADF

function fail(message) {
  process.stderr.write(`wasi_run.cjs: ${message}\n`);
  process.exit(126);
}

// Local time's offsets from UTC, in seconds east, over every time a file
// stamp can show (a day either side of 1980-01-01 to 2107-12-31 for the
// widest offsets), in the form the program reads: "O0 T1 O1 T2 O2 ...",
// each Tn the first second, in UTC, of the offset On. Changes are found a
// day apart, then to the second.
function utcOffsets() {
  const day = 86400000;
  const start = Date.UTC(1979, 11, 31);
  const end = Date.UTC(2108, 0, 2);
  const offsetAt = (ms) => -new Date(ms).getTimezoneOffset() * 60;
  let current = offsetAt(start);
  let text = String(current);
  for (let t = start + day; t <= end; t += day) {
    const next = offsetAt(t);
    if (next === current) continue;
    let before = t - day;  // still the current offset
    let after = t;         // already the next
    while (after - before > 1000) {
      const middle = before + Math.floor((after - before) / 2000) * 1000;
      if (offsetAt(middle) === current) before = middle;
      else after = middle;
    }
    text += ` ${after / 1000} ${next}`;
    current = next;
  }
  return text;
}

// The words after the program's own path, as bytes: from the command line as
// the system keeps it, or else from Node's decoded copy.
function programWords(script, first) {
  let raw = null;
  try {
    raw = fs.readFileSync("/proc/self/cmdline");
  } catch (error) {
    raw = null;
  }
  if (raw !== null) {
    const all = [];
    let begin = 0;
    for (let i = 0; i < raw.length; i++) {
      if (raw[i] === 0) {
        all.push(raw.subarray(begin, i));
        begin = i + 1;
      }
    }
    const at = all.findIndex((word) => path.resolve(word.toString()) === script);
    if (at >= 0) return all.slice(at + 1 + first);
  }
  return process.argv.slice(2 + first).map((word) => Buffer.from(word));
}

function main() {
  const script = path.resolve(__filename);
  const mode = process.argv[2];
  if (mode !== "--output" && mode !== "--closed-output") {
    fail("usage: wasi_run.cjs --output|--closed-output PROGRAM.wasm [WORD...]");
  }
  const program = process.argv[3];
  if (program === undefined) fail("no program named");
  const words = programWords(script, 1);  // the program's path and its words

  const { WASI } = require("node:wasi");
  const wasi = new WASI({
    version: "preview1",
    args: [],
    env: { PWD: process.cwd(), LMREPORT_UTC_OFFSETS: utcOffsets() },
    preopens: { "/": "/" },
    returnOnExit: true,
  });
  const imports = wasi.getImportObject();
  const calls = imports.wasi_snapshot_preview1;
  let memory = null;

  // The words, served from their bytes.
  calls.args_sizes_get = (count_at, size_at) => {
    const view = new DataView(memory.buffer);
    view.setUint32(count_at, words.length, true);
    view.setUint32(size_at, words.reduce((sum, word) => sum + word.length + 1, 0), true);
    return 0;
  };
  calls.args_get = (pointers_at, bytes_at) => {
    const view = new DataView(memory.buffer);
    const bytes = new Uint8Array(memory.buffer);
    words.forEach((word, n) => {
      view.setUint32(pointers_at + 4 * n, bytes_at, true);
      bytes.set(word, bytes_at);
      bytes[bytes_at + word.length] = 0;
      bytes_at += word.length + 1;
    });
    return 0;
  };
  if (mode === "--closed-output") {
    for (const name of Object.keys(calls)) {
      if (!name.startsWith("fd_") && !name.startsWith("path_")) continue;
      const call = calls[name];
      calls[name] = (...values) =>
        values[0] === 1 || (name === "fd_renumber" && values[1] === 1)
          ? kBadDescriptor
          : call(...values);
    }
  }

  let code;
  try {
    const compiled = new WebAssembly.Module(fs.readFileSync(program));
    const instance = new WebAssembly.Instance(compiled, imports);
    memory = instance.exports.memory;
    code = wasi.start(instance);
  } catch (error) {
    fail(`${program}: ${error.message}`);
  }
  process.exit(code);
}

if (require.main === module) main();
module.exports = { utcOffsets };
