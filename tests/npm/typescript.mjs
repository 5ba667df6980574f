// The TypeScript compiler (typescript, pinned with its integrity in
// package-lock.json beside this file), which checks the npm package's
// declarations. It lives outside the source tree, in kToolsFolder or in the
// npm prefix that NPM_TEST_PACKAGES names.
//   node typescript.mjs --install     installs the pinned package with npm ci
//   node typescript.mjs --missing     says what is missing, failing, or nothing
//   node typescript.mjs --tsc         prints the path of tsc, or fails
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { installPinned } from "../npm_tools.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const kToolsFolder = "/opt/lmreport-tools-npm";
export const prefix = process.env.NPM_TEST_PACKAGES || kToolsFolder;
export const tscPath = path.join(prefix, "node_modules", "typescript", "bin", "tsc");
const installCommand = `${process.env.NPM_TEST_PACKAGES ? `NPM_TEST_PACKAGES=${prefix} ` : ""}node ${path.join(here, "typescript.mjs")} --install`;

// npm ci into the prefix from the committed manifest and lock file.
function install() {
  installPinned(here, prefix, [tscPath]);
}

// Whether the compiler is there; else why not.
export function missing() {
  if (!fs.existsSync(tscPath)) return `typescript is not in ${prefix}; install it with: ${installCommand}`;
  return null;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const why = process.argv[2] === "--install" ? null : missing();
  if (process.argv[2] === "--install") {
    try {
      install();
    } catch (e) {
      console.error(`typescript.mjs: ${e.message}`);
      process.exit(1);
    }
  } else if (why) {
    // --missing and --tsc print what is missing and fail.
    console.log(why);
    process.exit(1);
  } else if (process.argv[2] === "--tsc") {
    console.log(tscPath);
  }
}
