// Debian's chromium, headless, driven through playwright-core, for the
// page's tests and the release check, and axe-core, the accessibility
// checker that the page's tests run inside the page in Chromium and Firefox
// (both pinned with their integrity in package-lock.json beside this file).
// The packages live outside the source tree, in kToolsFolder or in the npm
// prefix that PAGE_TEST_PACKAGES names; no browser is downloaded, the
// system's is used (CHROMIUM, else /usr/bin/chromium).
//   node browser.mjs --install           installs the pinned packages with npm ci
//   node browser.mjs --missing           says what is missing, failing, or nothing
//   node browser.mjs --missing-packages  the same for the packages alone
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { installPinned } from "../npm_tools.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const kToolsFolder = "/opt/lmreport-tools-page";
export const prefix = process.env.PAGE_TEST_PACKAGES || kToolsFolder;
export const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";
const kPackages = ["playwright-core", "axe-core"];
const installed = (name) => fs.existsSync(path.join(prefix, "node_modules", name, "package.json"));
const installCommand = `${process.env.PAGE_TEST_PACKAGES ? `PAGE_TEST_PACKAGES=${prefix} ` : ""}node ${path.join(here, "browser.mjs")} --install`;

// npm ci into the prefix from the committed manifest and lock file.
function install() {
  installPinned(here, prefix, kPackages.map((name) => path.join(prefix, "node_modules", name, "package.json")),
                { PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD: "1" });
}

// Whether the tests can run here: the packages and, unless told otherwise,
// chromium; else why not.
export function missing({ chromium = true } = {}) {
  const absent = kPackages.filter((name) => !installed(name));
  if (absent.length > 0) return `${absent.join(" and ")} ${absent.length > 1 ? "are" : "is"} not in ${prefix}; install with: ${installCommand}`;
  if (chromium && !fs.existsSync(chromiumPath)) return `no chromium at ${chromiumPath} (Debian: chromium; or set CHROMIUM)`;
  return null;
}

// The text of axe-core's script, which a test puts into the page it checks.
export function axeSource() {
  const why = missing({ chromium: false });
  if (why) throw new Error(why);
  return fs.readFileSync(path.join(prefix, "node_modules", "axe-core", "axe.min.js"), "utf8");
}

// Starts headless chromium; the caller closes it.
export async function launch() {
  const why = missing();
  if (why) throw new Error(why);
  const require = createRequire(path.join(prefix, "package.json"));
  const { chromium } = require("playwright-core");
  return chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--disable-default-apps", "--metrics-recording-only"],
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  if (process.argv[2] === "--install") {
    try {
      install();
    } catch (e) {
      console.error(`browser.mjs: ${e.message}`);
      process.exit(1);
    }
  } else if (process.argv[2] === "--missing" || process.argv[2] === "--missing-packages") {
    // Prints what is missing and fails, or prints nothing.
    const why = missing({ chromium: process.argv[2] === "--missing" });
    if (why) {
      console.log(why);
      process.exit(1);
    }
  }
}
