// The layout document through the installed npm package: for the example
// and every truncation of it, the document that layout "json" gives is
// the native --layout-json document byte for byte, its declared type
// (Layout) holds it under the TypeScript compiler's strict mode, and its
// parts lie in order within the file, the complete run's covering it.
// Environment as for package.test.mjs.
import assert from "node:assert/strict";
import fs from "node:fs";
import { test } from "node:test";

import { kExample, kStamp, runNativeMany } from "../page/compare.mjs";
import { installPackage, runInstalled, typeCheck, writeTyped } from "./scratch.mjs";

const { project } = installPackage();

test("the layout of the example and of every cut of it, through the package", () => {
  const example = fs.readFileSync(kExample);
  const cuts = [];
  for (let n = 0; n <= example.length; n++) cuts.push(example.subarray(0, n));
  process.env.TZ = "UTC";
  const natives = runNativeMany(cuts.map((bytes) => ({ name: "CUT.LM", bytes, words: ["d", "s"], layout: "json", mtime: kStamp })));
  const files = cuts.map((bytes, n) => {
    const file = `${project}/CUT${n}.LM`;
    fs.writeFileSync(file, bytes);
    return file;
  });
  const runs = runInstalled(project, files.map((file) => ({ file, name: "CUT.LM", words: ["d", "s"], layout: "json", lastModified: kStamp * 1000 })), "UTC");
  const documents = [];
  for (const [n, run] of runs.entries()) {
    assert.equal(run.status, natives[n].status, `status of the cut to ${n} bytes`);
    assert.equal(run.stdout.toString("latin1"), natives[n].stdout.toString("latin1"), `document of the cut to ${n} bytes`);
    assert.equal(run.stderr.toString("latin1"), natives[n].stderr.toString("latin1"), `stderr of the cut to ${n} bytes`);
    const doc = JSON.parse(run.stdout);
    assert.equal(doc.layout, 1);
    assert.equal(doc.file_size, n);
    let at = 0;
    for (const part of doc.parts) {
      assert.ok(part.offset >= at && part.offset + part.length <= n, `part ${part.kind} at ${part.offset} of the cut to ${n}`);
      at = part.offset + part.length;
    }
    if (doc.status === 0) {
      assert.equal(doc.stop, null);
      assert.equal(doc.parts.reduce((sum, p) => sum + p.length, 0), n, `the parts cover the cut to ${n}`);
    } else {
      assert.notEqual(doc.error, null);
    }
    documents.push(run.stdout.toString("utf8"));
  }
  assert.equal(JSON.parse(documents[example.length]).status, 0, "the whole example's layout");
  writeTyped(project, "layouts.ts", "Layout", documents);
  const { status, output } = typeCheck(project, ["layouts.ts"]);
  assert.equal(status, 0, output);
});
