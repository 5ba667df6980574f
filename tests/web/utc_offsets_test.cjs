// The local time of lmreport.wasm, as LMREPORT_UTC_OFFSETS gives it: each
// value of the variable, the program run on a module of a known time under
// Node's WASI, and the date stamp line it prints, with its status; and the
// variable as the runner's utcOffsets() makes it for a few zones.
//   node utc_offsets_test.cjs PROGRAM.wasm MODULE
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { WASI } = require("node:wasi");
const { utcOffsets } = require(path.join(__dirname, "wasi_run.cjs"));

const [program, module_path] = process.argv.slice(2);
const compiled = new WebAssembly.Module(fs.readFileSync(program));
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "lmreport-utc-"));
const time = 1718287200;  // 2024-06-13 14:00:00 UTC
fs.copyFileSync(module_path, path.join(folder, "M.LM"));
fs.utimesSync(path.join(folder, "M.LM"), time, time);

// The stamp line and the status of one run with the variable set to value,
// or without it where value is null.
function run(value) {
  const out = path.join(folder, "out.txt");
  const fd = fs.openSync(out, "w");
  const nothing = fs.openSync("/dev/null", "w");
  const env = { PWD: folder };
  if (value !== null) env.LMREPORT_UTC_OFFSETS = value;
  const wasi = new WASI({
    version: "preview1",
    args: ["lmreport", "M"],
    env,
    preopens: { "/": "/" },
    returnOnExit: true,
    stdout: fd,
    stderr: nothing,
  });
  const status = wasi.start(new WebAssembly.Instance(compiled, wasi.getImportObject()));
  for (const f of [fd, nothing]) {
    try {
      fs.closeSync(f);  // the program closes its standard output itself
    } catch (error) {}
  }
  const line = fs.readFileSync(out, "latin1").split("\n").find((l) => l.startsWith("File "));
  return { line, status };
}

const zero = "00:00 00/00/80";
const cases = [
  [null, "14:00 06/13/24"],  // no variable: UTC
  ["0", "14:00 06/13/24"],
  ["3600", "15:00 06/13/24"],
  ["-36000", "04:00 06/13/24"],
  ["50400", "04:00 06/14/24"],  // past midnight
  [`3600 ${time} 7200`, "16:00 06/13/24"],  // the change at the file's second
  [`3600 ${time + 1} 7200`, "15:00 06/13/24"],  // the change one second later
  [`0 100 3600 ${time} 7200 ${time + 1} 0`, "16:00 06/13/24"],
  [`  3600   ${time}  7200  `, "16:00 06/13/24"],  // blanks around the numbers
  ["x", zero],
  ["", zero],
  ["3600 100", zero],  // a time without its offset
  ["3600 200 7200 100 0", zero],  // times that do not ascend
  ["3600,7200", zero],
  ["3600x", zero],
  ["99999999999999999999", zero],  // beyond 64 bits
];
let failed = 0;
for (const [value, stamp] of cases) {
  const { line, status } = run(value);
  const expected = `File M.LM last modified at ${stamp}`;
  if (line !== expected || status !== 0) {
    console.log(`FAIL: ${JSON.stringify(value)}: ${JSON.stringify(line)}, status ${status}; ` +
                `expected ${JSON.stringify(expected)}, status 0`);
    failed++;
  }
}
fs.rmSync(folder, { recursive: true, force: true });
console.log(`${cases.length - failed} of ${cases.length} values read as expected`);

// A zone's offsets as the C library's time zone data has them, from zdump:
// each change a pair of lines, the last second before it and the first
// after, "... UT = ... gmtoff=N"; the offset of a zone without changes from
// date.
const months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];
function zdumpOffsets(zone) {
  const text = execFileSync("zdump", ["-v", "-c", "1980,2108", zone], { encoding: "utf8" });
  const changes = [];
  for (const line of text.split("\n")) {
    const m = / (\w{3}) +(\d+) (\d+):(\d+):(\d+) (\d+) UT = .* gmtoff=(-?\d+)$/.exec(line);
    if (m === null) continue;
    const seconds = Date.UTC(+m[6], months.indexOf(m[1]), +m[2], +m[3], +m[4], +m[5]) / 1000;
    changes.push([seconds, +m[7]]);
  }
  if (changes.length === 0) {
    const z = execFileSync("date", ["-d", "@315532800", "+%z"], { encoding: "utf8", env: { TZ: zone } });
    const sign = z[0] === "-" ? -1 : 1;
    return String(sign * (+z.slice(1, 3) * 3600 + +z.slice(3, 5) * 60));
  }
  let result = String(changes[0][1]);
  for (let i = 1; i < changes.length; i += 2) result += ` ${changes[i][0]} ${changes[i][1]}`;
  return result;
}

// Zones without changes, with summer time, and with a change of half an
// hour; Node's time zone data and the C library's agree on them.
for (const zone of ["UTC", "Asia/Kolkata", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe"]) {
  process.env.TZ = zone;
  const made = utcOffsets();
  const expected = zdumpOffsets(zone);
  if (made !== expected) {
    const at = [...made].findIndex((c, i) => c !== expected[i]);
    console.log(`FAIL: utcOffsets() for ${zone} differs from zdump's at character ${at}: ` +
                `${made.slice(Math.max(0, at - 40), at + 40)} | ${expected.slice(Math.max(0, at - 40), at + 40)}`);
    failed++;
  }
}
console.log("utcOffsets() compared with zdump for 5 zones");
process.exit(failed ? 1 : 0);
