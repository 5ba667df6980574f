// The npm package as a user gets it: packed by npm pack from the build's
// folder into a scratch folder, and installed from that tarball into a
// scratch project, offline, with a scratch cache and no user or global
// configuration, so that nothing but the tarball can be installed.
//   LMREPORT_NPM_PACKAGE  the build's folder of the package
//   NPM                   npm (else the one on PATH)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { required } from "../page/compare.mjs";

// Runs npm in a folder with the scratch settings, returns its standard output.
function npm(root, cwd, args) {
  const settings = ["--offline", "--no-audit", "--no-fund", "--cache", path.join(root, "cache"),
                    "--userconfig", path.join(root, "user-npmrc"), "--globalconfig", path.join(root, "global-npmrc")];
  return execFileSync(process.env.NPM || "npm", [...args, ...settings], { cwd, encoding: "utf8", stdio: ["ignore", "pipe", "inherit"] });
}

// { root, tarball, packed, project }: packed is what npm pack --json says
// of the tarball, project the scratch project with the package installed.
// The package's folder is given absolute: npm takes a relative a/b for a
// repository's name.
export function installPackage() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "lmreport-npm-"));
  process.on("exit", () => fs.rmSync(root, { recursive: true, force: true }));
  for (const file of ["user-npmrc", "global-npmrc"]) fs.writeFileSync(path.join(root, file), "");
  const dist = path.join(root, "dist");
  fs.mkdirSync(dist);
  const [packed] = JSON.parse(npm(root, root, ["pack", path.resolve(required("LMREPORT_NPM_PACKAGE")), "--pack-destination", dist, "--json"]));
  const tarball = path.join(dist, packed.filename);
  const project = path.join(root, "project");
  fs.mkdirSync(project);
  fs.writeFileSync(path.join(project, "package.json"),
                   JSON.stringify({ name: "scratch", version: "0.0.0", private: true, type: "module" }, null, 2));
  npm(root, project, ["install", tarball]);
  return { root, tarball, packed, project };
}

// Runs lm.run of the installed package, imported by its name from a module
// of the project, for each of runs ({ file, name, words, json, layout,
// lastModified }, file the path of the bytes to run on), in the time zone
// given; the results as the API gives them, the outputs as Buffers.
export function runInstalled(project, runs, zone) {
  const consumer = path.join(project, "consumer.mjs");
  fs.writeFileSync(consumer, `import { readFileSync } from "node:fs";
import { loadLmreport } from "lmreport";
const lm = await loadLmreport();
const results = JSON.parse(process.argv[2]).map(({ file, ...options }) => {
  const { stdout, stderr, status } = lm.run({ ...options, bytes: new Uint8Array(readFileSync(file)) });
  return { stdout: Buffer.from(stdout).toString("base64"), stderr: Buffer.from(stderr).toString("base64"), status };
});
process.stdout.write(JSON.stringify(results));
`);
  const out = execFileSync(process.execPath, [consumer, JSON.stringify(runs)],
                           { cwd: project, encoding: "utf8", maxBuffer: 1 << 28, env: { PATH: process.env.PATH, TZ: zone } });
  return JSON.parse(out).map((r) => ({ stdout: Buffer.from(r.stdout, "base64"), stderr: Buffer.from(r.stderr, "base64"), status: r.status }));
}

// Runs tsc --noEmit --strict over the project's tsconfig.json with FILES;
// { status, output }.
export function typeCheck(project, files) {
  fs.writeFileSync(path.join(project, "tsconfig.json"), JSON.stringify({
    compilerOptions: { module: "nodenext", moduleResolution: "nodenext", target: "es2022", lib: ["es2022"], types: [] },
    files,
  }, null, 2));
  try {
    const output = execFileSync(process.execPath, [required("TSC"), "--noEmit", "--strict", "-p", "tsconfig.json"],
                                { cwd: project, encoding: "utf8" });
    return { status: 0, output };
  } catch (e) {
    if (e.status === null || e.status === undefined) throw e;
    return { status: e.status, output: `${e.stdout}${e.stderr}` };
  }
}

// A module of the project that gives each document its declared type.
export function writeTyped(project, file, type, documents) {
  fs.writeFileSync(path.join(project, file),
                   `import type { ${type} } from "lmreport";\n\nexport const documents: ${type}[] = [\n` +
                   documents.map((d) => `  ${d},\n`).join("") + "];\n");
}
