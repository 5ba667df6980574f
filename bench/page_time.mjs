// The time until lmreport.html shows a module's report and tables in
// headless chromium: from the file input's change (the user's pick) to the
// first frame painted after the page has drawn the report, the tables and
// the map, in one fresh tab a run. Prints the median of RUNS in ms and
// each run's figure; PAGE_TIMING=1 shows the page's own steps (its
// performance measures) on standard error.
//   node bench/page_time.mjs PAGE MODULE RUNS
import path from "node:path";
import { pathToFileURL } from "node:url";

import { launch } from "../tests/page/browser.mjs";
import { steps } from "./page_steps.mjs";

const [pagePath, modulePath, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const url = pathToFileURL(path.resolve(pagePath)).href;
const browser = await launch();
const times = [];
try {
  for (let i = 0; i < runs; i++) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
    await page.goto(url);
    await page.waitForSelector("body[data-ready=yes]");
    await page.evaluate(() => {
      window.addEventListener("change", () => (window.pickedAt = performance.now()), { capture: true });
    });
    await page.setInputFiles("#file", modulePath);
    await page.waitForSelector("body[data-runs]");
    // The frame the run's drawing goes out in, then the task after it.
    const ms = await page.evaluate(() => new Promise((done) =>
      requestAnimationFrame(() => setTimeout(() => done((window.shownAt = performance.now()) - window.pickedAt), 0))));
    const rows = await page.$eval("#table-symbols", (t) => t.dataset.rows);
    if (rows !== "32767" && path.basename(modulePath).startsWith("largest")) throw new Error(`the symbols table has ${rows} rows`);
    times.push(ms);
    if (process.env.PAGE_TIMING) console.error(`run ${i + 1}: ${await steps(page)}`);
    await page.close();
  }
} finally {
  await browser.close();
}
const sorted = [...times].sort((a, b) => a - b);
console.log(sorted[Math.floor(sorted.length / 2)].toFixed(1), times.map((t) => t.toFixed(0)).join(" "));
