// What the page's tests share: the files they open, each with the words of
// its run, and the native program's run of the same file, words and stamp.
//   LMREPORT_WASM       the WebAssembly build's lmreport.wasm
//   LMREPORT_NATIVE     the native lmreport the runs are compared with
//   MAKE_PAGE_FIXTURES  the native writer of the hostile modules
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { loadLmreport } from "../../web/lmreport.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const kSourceDir = path.resolve(here, "../..");
export const kExample = path.join(kSourceDir, "examples", "PAYROLL.LM");

export function required(variable) {
  const value = process.env[variable];
  if (!value) throw new Error(`${variable} is not set`);
  return value;
}

export async function loadModule() {
  return loadLmreport(fs.readFileSync(required("LMREPORT_WASM")));
}

// 2024-06-13 14:00:00 UTC, as the native end-to-end tests stamp their files.
export const kStamp = 1718287200;

let fixtures = null;

// The hostile modules and the largest, written once by the native writer.
export function fixtureFolder() {
  if (fixtures) return fixtures;
  fixtures = fs.mkdtempSync(path.join(os.tmpdir(), "lmreport-page-"));
  execFileSync(required("MAKE_PAGE_FIXTURES"), [fixtures]);
  process.on("exit", () => fs.rmSync(fixtures, { recursive: true, force: true }));
  return fixtures;
}

export const kHostile = [
  ["BADHEAD.LM", "a header without the mark PG"],
  ["BADDIR.LM", "a bad directory mark"],
  ["BADSYM.LM", "a bad symbol table mark"],
  ["BADEND.LM", "a bad end mark"],
  ["NAME31.LM", "a symbol name of 31 characters"],
  ["NAME32.LM", "a symbol name of 32 characters"],
];

// Every case: { title, name, bytes, words, mtime }. The example with the
// words a user gives, every truncation of it, the hostile modules and the
// largest, each of these with both listings.
export function cases({ truncations = true, largest = true } = {}) {
  const example = fs.readFileSync(kExample);
  const list = [];
  const wordSets = [[], ["d"], ["d", "s"], ["x", "y", "z"], ["~PAY"], ["d", "~PAYROLL-1"], ["d", "s", "~A"], ["~"]];
  list.push({ title: "example", name: "PAYROLL.LM", bytes: example, words: ["d", "s"], mtime: kStamp });
  for (const words of wordSets)
    list.push({ title: `example ${words.join(" ")}`, name: "PAYROLL.LM", bytes: example, words, mtime: kStamp });
  if (truncations)
    for (let n = 0; n < example.length; n++)
      list.push({ title: `example cut to ${n} bytes`, name: "CUT.LM", bytes: example.subarray(0, n), words: ["d", "s"], mtime: kStamp });
  const folder = fixtureFolder();
  for (const [name, title] of kHostile)
    list.push({ title, name, bytes: fs.readFileSync(path.join(folder, name)), words: ["d", "s"], mtime: kStamp });
  if (largest)
    list.push({ title: "the largest module", name: "LARGEST.LM", bytes: fs.readFileSync(path.join(folder, "LARGEST.LM")), words: ["d", "s"], mtime: kStamp });
  return list;
}

// The native runs of many cases, in their order (json: --json first, layout
// "json" or "table": --layout-json or --layout): for each, the file alone
// in a fresh folder (named fileName, else name) with its modification time,
// the program run there with standard output and error in two files (it
// treats a file as it treats a pipe), in the time zone of process.env.TZ.
// One shell makes them all, since a start from this Node costs ten times
// the run itself.
export function runNativeMany(list) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "lmreport-native-"));
  try {
    const quote = (word) => `'${String(word).replaceAll("'", "'\\''")}'`;
    const program = quote(path.resolve(required("LMREPORT_NATIVE")));
    let script = "";
    list.forEach(({ name, fileName = name, bytes, words, json, layout, mtime }, i) => {
      const folder = path.join(root, String(i));
      fs.mkdirSync(folder);
      const file = path.join(folder, fileName);
      fs.writeFileSync(file, bytes);
      fs.utimesSync(file, mtime, mtime);
      const first = json ? ["--json"] : layout ? [{ json: "--layout-json", table: "--layout" }[layout]] : [];
      const args = [...first, name, ...words].map(quote).join(" ");
      script += `(cd ${quote(folder)} && exec ${program} ${args} >../${i}.out 2>../${i}.err); echo $? >${i}.status\n`;
    });
    fs.writeFileSync(path.join(root, "runs.sh"), script);
    const r = spawnSync("sh", ["runs.sh"], {
      cwd: root,
      env: { PATH: process.env.PATH, TZ: process.env.TZ || "UTC" },
    });
    if (r.error) throw r.error;
    if (r.status !== 0) throw new Error(`the native runs' shell ended with ${r.status}: ${r.stderr}`);
    return list.map((_, i) => ({
      stdout: fs.readFileSync(path.join(root, `${i}.out`)),
      stderr: fs.readFileSync(path.join(root, `${i}.err`)),
      status: Number(fs.readFileSync(path.join(root, `${i}.status`), "latin1")),
    }));
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
}

// The native run of one case, as runNativeMany makes it.
export function runNative(c) {
  return runNativeMany([c])[0];
}
