// The JavaScript module (web/lmreport.mjs) against the native program: for
// each file, words and time zone, the module's standard output, standard
// error and status must be the native run's, byte for byte, the native run
// made in a folder holding the file with its modification time set, both
// outputs redirected to two different places.
//   LMREPORT_WASM=lmreport.wasm LMREPORT_NATIVE=lmreport MAKE_PAGE_FIXTURES=make_page_fixtures \
//     node --test module.test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";

import { cases, kStamp, loadModule, runNative, runNativeMany } from "./compare.mjs";

const kStampMs = kStamp * 1000;

const lm = await loadModule();

// The time zones the stamp is checked in: UTC, one east with half hours, one
// west with summer time, the stamps in both halves of its year.
const kZones = ["UTC", "Asia/Kolkata", "America/New_York"];

// The module's run of a case against the native one, made here unless
// given.
// With pieces, the file is given as size and read(offset, length), as the
// page gives a file of any size, and the reads are counted.
function compare(c, zone, native = null, { pieces = false } = {}) {
  process.env.TZ = zone;
  native ??= runNative(c);
  const file = pieces ? { size: c.bytes.length, read: (offset, length) => c.bytes.slice(offset, offset + length) } : { bytes: c.bytes };
  const page = lm.run({ name: c.name, fileName: c.fileName, ...file, lastModified: c.mtime * 1000, words: c.words, json: c.json, layout: c.layout });
  const what = `${c.title} (${[c.json ? "--json" : "", c.layout ? `layout ${c.layout}` : "", c.name, ...c.words].join(" ").trim()}, TZ=${zone})`;
  assert.equal(page.status, native.status, `status of ${what}`);
  assert.equal(Buffer.from(page.stdout).toString("latin1"), native.stdout.toString("latin1"), `stdout of ${what}`);
  assert.equal(Buffer.from(page.stderr).toString("latin1"), native.stderr.toString("latin1"), `stderr of ${what}`);
  return page;
}

test("every case, as text, as --json and as --layout-json, is the native run byte for byte", () => {
  let count = 0;
  const list = cases().flatMap((c) => [{ ...c, json: false }, { ...c, json: true }, { ...c, json: false, layout: "json" }]);
  process.env.TZ = "UTC";
  const natives = runNativeMany(list);
  for (const [i, c] of list.entries()) {
    // Every other case reads its file through read(offset, length).
    const page = compare(c, "UTC", natives[i], { pieces: i % 2 === 1 });
    count++;
    if (c.layout) {
      // The layout the page draws from: its parts tile the file the run
      // opened, and a failed read has its stop.
      const layout = JSON.parse(Buffer.from(page.stdout).toString("utf8"));
      let at = 0;
      for (const p of [...layout.parts].sort((x, y) => x.offset - y.offset)) {
        assert.equal(p.offset, at, `parts of ${c.title} tile the file`);
        at += p.length;
      }
      if (layout.file_size !== null) assert.equal(at, c.bytes.length, `parts of ${c.title} cover the file`);
      assert.equal(layout.stop === null, layout.error === null || layout.file_size === null, `stop of ${c.title}`);
    }
  }
  assert.ok(count > 900, `ran ${count} cases`);
});

test("the stamp is local time, in zones east and west, summer and winter", () => {
  const stamps = [
    1718287200,  // 2024-06-13 14:00:00 UTC, summer in New York
    1734100201,  // 2024-12-13 14:30:01 UTC, winter; an odd second
    315532800,   // 1980-01-01 00:00 UTC: before 1980 west of Greenwich
    315550800,   // 1980-01-01 05:00 UTC
    4354819200,  // 2108-01-01 UTC: beyond what the stamp holds
    0,           // 1970: no stamp
  ];
  const [example] = cases().filter((c) => c.title === "example");
  for (const zone of kZones)
    for (const mtime of stamps) compare({ ...example, words: [], json: false, mtime }, zone);
  for (const zone of kZones) compare({ ...example, words: ["d", "s"], json: true, mtime: stamps[1] }, zone);
});

test("a name without an extension, a name the run cannot open, other names", () => {
  const [example] = cases().filter((c) => c.title === "example");
  // A name without an extension opens NAME.LM; where the folder holds none,
  // the file of the name itself, as on POSIX.
  const bare = compare({ ...example, name: "PAYROLL", words: ["d"], json: false }, "UTC");
  assert.equal(bare.status, 0);
  // Where it holds neither, the run cannot open it.
  const page = compare({ ...example, name: "PAYROLL", fileName: "OTHER.LM", words: ["d"], json: false }, "UTC");
  assert.equal(page.status, 19);
  compare({ ...example, name: "PAYROLL", fileName: "OTHER.LM", words: [], json: true }, "UTC");
  compare({ ...example, name: "payroll.lm", words: ["d", "s"], json: false }, "UTC");
  compare({ ...example, name: "Löhne 1989.LM", words: ["d", "s"], json: true }, "UTC");
});

test("the layout forms give the program their first word, and only one form runs", () => {
  const [example] = cases({ truncations: false, largest: false }).filter((c) => c.title === "example");
  for (const layout of ["json", "table"]) compare({ ...example, json: false, layout }, "UTC");
  const run = { name: "PAYROLL.LM", bytes: example.bytes, lastModified: 0 };
  assert.throws(() => lm.run({ ...run, layout: "xml" }), TypeError);
  assert.throws(() => lm.run({ ...run, layout: "toString" }), TypeError);
  assert.throws(() => lm.run({ ...run, json: true, layout: "json" }), TypeError);
});

test("a stamp left out is the stamp of a file that has none; one that is no number is refused", () => {
  const [example] = cases().filter((c) => c.title === "example");
  process.env.TZ = "UTC";
  // The native program's stamp of a file from 1970, before any the stamp
  // holds: no date.
  const native = runNative({ ...example, words: [], json: false, mtime: 0 });
  for (const lastModified of [undefined, null]) {
    const run = lm.run({ name: example.name, bytes: example.bytes, lastModified, words: ["d"] });
    const text = runNative({ ...example, words: ["d"], json: false, mtime: 0 });
    assert.equal(run.status, 0);
    assert.equal(Buffer.from(run.stdout).toString("latin1"), text.stdout.toString("latin1"), `stamp ${lastModified}`);
  }
  const noWords = lm.run({ name: example.name, bytes: example.bytes });
  assert.equal(Buffer.from(noWords.stdout).toString("latin1"), native.stdout.toString("latin1"));
  for (const lastModified of [NaN, "1718287200000", Infinity, 1718287200000n, {}])
    assert.throws(() => lm.run({ name: example.name, bytes: example.bytes, lastModified }),
                  { name: "TypeError", message: /^lastModified must be a number of milliseconds since 1970 or left out/ });
  assert.throws(() => lm.run({ name: example.name, lastModified: 0 }), { name: "TypeError", message: /the file is bytes/ });
});

test("a read that throws is the program's failed read, and the error is given back", () => {
  const [example] = cases().filter((c) => c.title === "example");
  process.env.TZ = "UTC";
  const gone = new Error("the file is gone");
  // The header reads; the first read past 100 bytes throws.
  const read = (offset, length) => {
    if (offset + length > 100) throw gone;
    return example.bytes.slice(offset, offset + length);
  };
  const small = lm.run({ name: example.name, size: example.bytes.length, read: (o, n) => {
    if (o > 0) throw gone;
    return example.bytes.slice(0, 64);
  }, lastModified: kStampMs, words: ["d", "s"] });
  // The program asks for more than the header at once: its read fails
  // whole, and it reports the header as unread, with its own error line.
  const header = lm.run({ name: example.name, size: example.bytes.length, read, lastModified: kStampMs, words: ["d", "s"] });
  for (const run of [small, header]) {
    assert.equal(run.readError, gone);
    assert.notEqual(run.status, 0);
    assert.match(Buffer.from(run.stderr).toString("latin1"), new RegExp(`Error ${String(run.status).padStart(3, "0")}`));
  }
  const fine = lm.run({ name: example.name, bytes: example.bytes, lastModified: kStampMs });
  assert.equal(fine.readError, undefined);
});
