// The npm package as a user installs it: its tarball made by npm pack,
// installed offline into a scratch project, imported there by its name and
// run under Node on the example, each output and status the native
// program's byte for byte; its declarations checked with the TypeScript
// compiler, in strict mode, against a user's program and against every
// document the program prints.
//   LMREPORT_NPM_PACKAGE=build-web/npm LMREPORT_WASM=lmreport.wasm LMREPORT_VERSION=1.2.0 \
//     LMREPORT_NATIVE=lmreport MAKE_PAGE_FIXTURES=make_page_fixtures TSC=.../bin/tsc \
//     node --test package.test.mjs
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

import { cases, kExample, kStamp, required, runNativeMany } from "../page/compare.mjs";
import { installPackage, runInstalled, typeCheck, writeTyped } from "./scratch.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const { tarball, packed, project } = installPackage();
const installed = path.join(project, "node_modules", "lmreport");

test("the tarball holds the package's files, its manifest the project's version", () => {
  assert.equal(path.basename(tarball), `lmreport-${required("LMREPORT_VERSION")}.tgz`);
  assert.deepEqual(packed.files.map((f) => f.path).sort(),
                   ["LICENSE", "README.md", "index.d.ts", "index.mjs", "lmreport-layout.schema.json", "lmreport.mjs", "lmreport.schema.json",
                    "lmreport.wasm", "package.json"]);
  for (const f of packed.files) assert.equal(f.mode, 0o644, `mode of ${f.path}`);
  const manifest = JSON.parse(fs.readFileSync(path.join(installed, "package.json"), "utf8"));
  assert.equal(manifest.name, "lmreport");
  assert.equal(manifest.version, required("LMREPORT_VERSION"));
  assert.equal(manifest.type, "module");
  assert.equal(manifest.license, "MIT");
  for (const key of ["dependencies", "optionalDependencies", "peerDependencies", "scripts"])
    assert.equal(manifest[key], undefined, `the manifest has ${key}`);
  assert.ok(fs.readFileSync(path.join(installed, "lmreport.wasm")).equals(fs.readFileSync(required("LMREPORT_WASM"))),
            "the installed lmreport.wasm is the build's");
  assert.ok(fs.readFileSync(path.join(installed, "lmreport.mjs")).equals(fs.readFileSync(path.join(here, "../../web/lmreport.mjs"))),
            "the installed lmreport.mjs is the source's");
});

test("the installed package reports the example as the native program does", () => {
  const example = fs.readFileSync(kExample);
  const runs = [
    { name: "PAYROLL.LM", words: ["d", "s"] },
    { name: "PAYROLL.LM", words: ["d", "s"], json: true },
    { name: "PAYROLL", words: ["d", "~PAY"] },
    { name: "PAYROLL.LM", words: [], json: true },
    { name: "OTHER.LM", words: ["d"] },
    { name: "OTHER.LM", words: ["d"], json: true },
    // The layout forms: their first words, whatever the program answers.
    { name: "PAYROLL.LM", words: ["d", "s"], layout: "json" },
    { name: "PAYROLL.LM", words: [], layout: "table" },
  ];
  for (const zone of ["UTC", "America/New_York"]) {
    const results = runInstalled(project, runs.map((r) => ({ ...r, file: kExample, fileName: "PAYROLL.LM", lastModified: kStamp * 1000 })), zone);
    process.env.TZ = zone;
    const natives = runNativeMany(runs.map((r) => ({ ...r, fileName: "PAYROLL.LM", bytes: example, mtime: kStamp })));
    for (const [i, r] of runs.entries()) {
      const what = `${r.json ? "--json " : ""}${r.layout ? `layout ${r.layout} ` : ""}${r.name} ${r.words.join(" ")} (TZ=${zone})`;
      assert.equal(results[i].status, natives[i].status, `status of ${what}`);
      assert.equal(results[i].stdout.toString("latin1"), natives[i].stdout.toString("latin1"), `stdout of ${what}`);
      assert.equal(results[i].stderr.toString("latin1"), natives[i].stderr.toString("latin1"), `stderr of ${what}`);
    }
    assert.equal(results[0].status, 0);
    assert.equal(JSON.parse(results[1].stdout).header.module_name, "PAYROLL");
    assert.equal(results[4].status, 19);
  }
});

test("the declarations type a user's program and every report document, strictly", () => {
  fs.copyFileSync(path.join(here, "use_api.ts"), path.join(project, "use_api.ts"));
  const list = cases().map((c) => ({ ...c, json: true }));
  process.env.TZ = "UTC";
  const documents = runNativeMany(list).map((r) => r.stdout.toString("utf8"));
  writeTyped(project, "documents.ts", "Report", documents);
  const { status, output } = typeCheck(project, ["use_api.ts", "documents.ts"]);
  assert.equal(status, 0, output);
});

test("the declarations refuse documents the program does not print", () => {
  const [complete] = runNativeMany([{ name: "PAYROLL.LM", bytes: fs.readFileSync(kExample), words: ["d", "s"], json: true, mtime: kStamp }]);
  const good = JSON.parse(complete.stdout);
  // Each a fault a declaration could have: a key too few, a type too wide
  // or too narrow, a failed run taken for a complete one.
  const wrong = {
    unknown_key: { ...good, header: { ...good.header, checksum: 0 } },
    text_for_number: { ...good, code_sections: [{ ...good.code_sections[0], section_length: "2048" }] },
    null_time: { ...good, directory: [{ ...good.directory[0], mod_time: null }] },
    unknown_flag: { ...good, header: { ...good.header, attribute_flag_names: ["stack_probes"] } },
    complete_without_header: { ...good, header: undefined, code_sections: undefined },
    failure_without_error: { ...good, status: 11 },
  };
  const files = [];
  for (const [name, doc] of Object.entries(wrong)) {
    files.push(`${name}.ts`);
    writeTyped(project, `${name}.ts`, "Report", [JSON.stringify(doc)]);
  }
  const { status, output } = typeCheck(project, files);
  assert.notEqual(status, 0);
  for (const file of files) assert.match(output, new RegExp(`^${file}\\(`, "m"), `no error in ${file}:\n${output}`);
});
