// Opens a page as released in headless chromium, picks a module with both
// listings ticked and saves its report and document with the page's
// buttons: each must be the expected file, byte for byte, with no console
// error and no request beyond the page itself. The browser runs in UTC.
//   node check_page.mjs PAGE MODULE EXPECTED.txt EXPECTED.json
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

import { launch } from "./browser.mjs";

const [pagePath, modulePath, expectedText, expectedJson] = process.argv.slice(2);
if (!expectedJson) {
  console.error("usage: node check_page.mjs PAGE MODULE EXPECTED.txt EXPECTED.json");
  process.exit(2);
}
const url = pathToFileURL(path.resolve(pagePath)).href;
const problems = [];
const browser = await launch();
let failed = false;
try {
  const context = await browser.newContext({ timezoneId: "UTC", acceptDownloads: true });
  context.on("request", (r) => {
    if (r.url() !== url && !r.url().startsWith("blob:")) problems.push(`request: ${r.url()}`);
  });
  const page = await context.newPage();
  page.on("console", (m) => {
    if (m.type() === "error" || m.type() === "warning") problems.push(`console ${m.type()}: ${m.text()}`);
  });
  page.on("pageerror", (e) => problems.push(`uncaught: ${e.message}`));
  await page.goto(url);
  await page.waitForSelector("body[data-ready=yes]");
  for (const box of ["#directory", "#symbols"]) if (!(await page.isChecked(box))) await page.click(box);
  await page.setInputFiles("#file", modulePath);
  await page.waitForSelector("body[data-runs]");
  for (const [button, expected] of [["#save-txt", expectedText], ["#save-json", expectedJson]]) {
    const [saved] = await Promise.all([page.waitForEvent("download"), page.click(button)]);
    if (!fs.readFileSync(await saved.path()).equals(fs.readFileSync(expected))) {
      console.error(`check_page.mjs: what ${button} saves is not ${expected}`);
      failed = true;
    }
  }
} finally {
  await browser.close();
}
for (const p of problems) console.error(`check_page.mjs: ${p}`);
process.exit(failed || problems.length > 0 ? 1 : 0);
