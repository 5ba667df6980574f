// The npm packages that a suite's tests use, pinned with their integrity in
// the package.json and package-lock.json of the suite's folder and installed
// outside the source tree, in a prefix of their own.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

// npm ci into prefix from the manifest and lock file in folder; nothing is
// done when the prefix already holds exactly that install and every file of
// done is there. env: more of npm's environment.
export function installPinned(folder, prefix, done, env = {}) {
  fs.mkdirSync(prefix, { recursive: true });
  const same = (name) => {
    const installed = path.join(prefix, name);
    return fs.existsSync(installed) && fs.readFileSync(installed).equals(fs.readFileSync(path.join(folder, name)));
  };
  if (same("package.json") && same("package-lock.json") && done.every((file) => fs.existsSync(file))) return;
  for (const name of ["package.json", "package-lock.json"]) fs.copyFileSync(path.join(folder, name), path.join(prefix, name));
  const npm = spawnSync("npm", ["ci", "--no-audit", "--no-fund", "--prefix", prefix], {
    stdio: "inherit",
    env: { ...process.env, ...env },
  });
  if (npm.error) throw new Error(`npm could not be started (${npm.error.message}; Debian: npm)`);
  if (npm.status !== 0) throw new Error(`npm ci in ${prefix} ended with status ${npm.status}`);
}
