// Runs a WASI command (lmreport.wasm) under Node's built-in WASI as a
// command of the host runs: its words, its working folder, its standard
// streams and its exit status. tests/web/wasi_run.sh starts it.
//   node wasi_run.cjs --output|--closed-output PROGRAM.wasm [WORD...]
//   node wasi_run.cjs --serve PROGRAM.wasm
// With --serve it runs the program once for each request on standard input,
// each time in a fresh instance with a WASI of its own, as a page does, the
// module compiled once: the test runner's way to spare a Node start a run.
// A request is its fields, each as its length in decimal, ":" and its bytes:
// the working folder, TZ, the paths of standard output and standard error
// (the same path: one file for both), the number of words, then the words,
// the program's path first. The answer is the exit status and a line end.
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

// A fresh WASI for words (the program's path first, as bytes) run in the
// folder cwd, with the streams given (descriptors, or Node's own where
// absent); closedOutput makes every call on descriptor 1 answer EBADF.
function makeWasi(words, cwd, streams, closedOutput) {
  const { WASI } = require("node:wasi");
  const wasi = new WASI({
    version: "preview1",
    args: [],
    env: { PWD: cwd, LMREPORT_UTC_OFFSETS: utcOffsets() },
    preopens: { "/": "/" },
    returnOnExit: true,
    ...streams,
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
  if (closedOutput) {
    for (const name of Object.keys(calls)) {
      if (!name.startsWith("fd_") && !name.startsWith("path_")) continue;
      const call = calls[name];
      calls[name] = (...values) =>
        values[0] === 1 || (name === "fd_renumber" && values[1] === 1)
          ? kBadDescriptor
          : call(...values);
    }
  }

  // Runs the compiled program in a new instance; returns its exit status.
  return (compiled) => {
    const instance = new WebAssembly.Instance(compiled, imports);
    memory = instance.exports.memory;
    return wasi.start(instance);
  };
}

// The host's descriptors this process holds on files and devices (not
// Node's own pipes, sockets and event descriptors).
function fileDescriptors() {
  const held = new Set();
  for (const name of fs.readdirSync("/proc/self/fd")) {
    let target;
    try {
      target = fs.readlinkSync(`/proc/self/fd/${name}`);
    } catch (error) {
      continue;  // the descriptor of the listing itself
    }
    if (target.startsWith("/")) held.add(Number(name));
  }
  return held;
}

// Reads one request from standard input: its fields, or null at the end.
function requestReader() {
  let buffer = Buffer.alloc(0);
  let ended = false;
  const more = () => {
    const chunk = Buffer.alloc(65536);
    let got;
    try {
      got = fs.readSync(0, chunk, 0, chunk.length, null);
    } catch (error) {
      if (error.code === "EAGAIN") return true;
      throw error;
    }
    if (got === 0) return false;
    buffer = Buffer.concat([buffer, chunk.subarray(0, got)]);
    return true;
  };
  const field = () => {
    for (;;) {
      const colon = buffer.indexOf(0x3a);
      if (colon >= 0) {
        const length = Number(buffer.subarray(0, colon).toString());
        if (!Number.isInteger(length) || length < 0) fail("a request field without its length");
        if (buffer.length >= colon + 1 + length) {
          const bytes = buffer.subarray(colon + 1, colon + 1 + length);
          buffer = buffer.subarray(colon + 1 + length);
          return bytes;
        }
      }
      if (ended || !more()) {
        ended = true;
        if (buffer.length !== 0) fail("a request cut short");
        return null;
      }
    }
  };
  return () => {
    const cwd = field();
    if (cwd === null) return null;
    const [tz, out, err, count] = [field(), field(), field(), field()];
    if (count === null) fail("a request cut short");
    const words = [];
    for (let n = Number(count.toString()); n > 0; n--) {
      const word = field();
      if (word === null) fail("a request cut short");
      words.push(word);
    }
    return { cwd: cwd.toString(), tz: tz.toString(), out: out.toString(), err: err.toString(), words };
  };
}

function serve(program) {
  const compiled = new WebAssembly.Module(fs.readFileSync(program));
  const input = fs.openSync("/dev/null", "r");
  const next = requestReader();
  let runs = 0;
  for (let request = next(); request !== null; request = next()) {
    process.env.TZ = request.tz;  // Node takes a new TZ at once
    const before = fileDescriptors();
    const stdout = fs.openSync(request.out, "w");
    const stderr = request.err === request.out ? stdout : fs.openSync(request.err, "w");
    let code;
    try {
      code = makeWasi(request.words, request.cwd, { stdin: input, stdout, stderr }, false)(compiled);
    } catch (error) {
      fs.writeSync(stderr, `wasi_run.cjs: ${program}: ${error.message}\n`);
      code = 126;
    }
    // What the run left open: the streams the program did not close, any
    // file it left open at its exit.
    for (const fd of fileDescriptors()) {
      if (!before.has(fd)) fs.closeSync(fd);
    }
    // A finished instance's memory goes only with a collection, which a
    // loop of instances seldom sets off: Node has been seen to crash with a
    // few hundred of them held.
    if (++runs % 50 === 0 && global.gc) global.gc();
    fs.writeSync(1, `${code}\n`);
  }
}

function main() {
  const script = path.resolve(__filename);
  const mode = process.argv[2];
  if (mode !== "--output" && mode !== "--closed-output" && mode !== "--serve") {
    fail("usage: wasi_run.cjs --output|--closed-output|--serve PROGRAM.wasm [WORD...]");
  }
  const program = process.argv[3];
  if (program === undefined) fail("no program named");
  if (mode === "--serve") {
    serve(program);
    process.exit(0);
  }
  const words = programWords(script, 1);  // the program's path and its words
  let code;
  try {
    const compiled = new WebAssembly.Module(fs.readFileSync(program));
    code = makeWasi(words, process.cwd(), {}, mode === "--closed-output")(compiled);
  } catch (error) {
    fail(`${program}: ${error.message}`);
  }
  process.exit(code);
}

if (require.main === module) main();
module.exports = { utcOffsets };
