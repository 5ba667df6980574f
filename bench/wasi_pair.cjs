// Times lmreport.wasm in Node against the native lmreport, RUNS times each
// in turn, standard output to OUTPUT and standard error to /dev/null, and
// prints the median wall time of each in ms and their ratio, as pair_timer
// does. The module is compiled once, as a page or an embedder does; each run
// is a fresh instance with its own WASI, as tests/web/wasi_run.cjs sets it
// up, timed from its instantiation to its exit. The native program is
// started as a process each time.
//   node --no-warnings wasi_pair.cjs RUNS OUTPUT PROGRAM.wasm NATIVE-PROGRAM [WORD...]
"use strict";
const fs = require("fs");
const path = require("path");
const { spawnSync } = require("child_process");
const { WASI } = require("node:wasi");
const { utcOffsets } = require(path.join(__dirname, "..", "tests", "web", "wasi_run.cjs"));

const [runsText, output, wasm, native, ...words] = process.argv.slice(2);
const runs = Number(runsText);
if (!(runs > 0) || native === undefined) {
  process.stderr.write("usage: wasi_pair.cjs RUNS OUTPUT PROGRAM.wasm NATIVE-PROGRAM [WORD...]\n");
  process.exit(2);
}
const compiled = new WebAssembly.Module(fs.readFileSync(wasm));
const env = { PWD: process.cwd(), LMREPORT_UTC_OFFSETS: utcOffsets() };
const nothing = fs.openSync("/dev/null", "w");

const milliseconds = (start) => Number(process.hrtime.bigint() - start) / 1e6;

function runWasm() {
  const out = fs.openSync(output, "w");
  const start = process.hrtime.bigint();
  const wasi = new WASI({
    version: "preview1",
    args: [wasm, ...words],
    env,
    preopens: { "/": "/" },
    returnOnExit: true,
    stdout: out,
    stderr: nothing,
  });
  const code = wasi.start(new WebAssembly.Instance(compiled, wasi.getImportObject()));
  const time = milliseconds(start);
  try {
    fs.closeSync(out);  // the program closes its standard output itself
  } catch (error) {}
  if (code !== 0) throw new Error(`lmreport.wasm ended with ${code}`);
  return time;
}

function runNative() {
  const out = fs.openSync(output, "w");
  const start = process.hrtime.bigint();
  const result = spawnSync(native, words, { stdio: ["ignore", out, nothing] });
  const time = milliseconds(start);
  fs.closeSync(out);
  if (result.status !== 0) throw new Error(`${native} ended with ${result.status}`);
  return time;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const a = [];
const b = [];
for (let i = 0; i < runs; i++) {
  a.push(runWasm());
  b.push(runNative());
}
const ma = median(a);
const mb = median(b);
console.log(`${ma.toFixed(2)} ${mb.toFixed(2)} ${(ma / mb).toFixed(3)}`);
