// The time and the renderer's peak memory until lmreport.html, in headless
// chromium, shows a large sparse module: the example's tables at its start,
// then a hole to SIZE bytes that no part claims (FORM unclaimed), or the
// example's symbol table made one record behind zero filler that runs to
// SIZE (FORM filler: the run reads every byte of it, and ends with the
// error of a file that ends in filler). Each run in a fresh browser, so
// that the peak is the run's own; prints the median time in ms, the
// largest peak in MiB (of its own browser's renderers), each run's
// figures and the median time from the page's navigation until it is ready
// (its workers hold the program).
//   node bench/page_big.mjs PAGE EXAMPLE SIZE_MIB FORM RUNS
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

import { launch } from "../tests/page/browser.mjs";
import { steps } from "./page_steps.mjs";

const [pagePath, examplePath, sizeText, form = "unclaimed", runsText = "3"] = process.argv.slice(2);
const size = Number(sizeText) * 1024 * 1024;
const runs = Number(runsText);
const url = pathToFileURL(path.resolve(pagePath)).href;
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "lmreport-big-"));
const file = path.join(folder, `big-${sizeText}-${form}.LM`);
const example = fs.readFileSync(examplePath);
let head = example;
if (form === "filler") {
  // The example up to its symbol table, then a head of one record with no
  // word table: the rest of the file is filler before that record.
  const at = example.readUInt32LE(0x2c);
  head = Buffer.concat([example.subarray(0, at), Buffer.from([0xcc, 0xcc, 1, 0, 0, 0])]);
}
fs.writeFileSync(file, head);
fs.truncateSync(file, size);

// The peak resident memory of the renderers of the browser this process
// started, in KiB: the renderers among this process's descendants, so
// that another program's browser on the machine counts for nothing.
function rendererPeak() {
  const children = new Map();
  const commands = new Map();
  for (const pid of fs.readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      // The parent is the fourth field, after the name in parentheses.
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "latin1");
      const parent = stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1];
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(pid);
      commands.set(pid, fs.readFileSync(`/proc/${pid}/cmdline`, "latin1"));
    } catch {
      // A process that ended meanwhile.
    }
  }
  let most = 0;
  const mine = [...(children.get(String(process.pid)) ?? [])];
  while (mine.length > 0) {
    const pid = mine.pop();
    mine.push(...(children.get(pid) ?? []));
    if (!commands.get(pid)?.includes("--type=renderer")) continue;
    try {
      const hwm = /VmHWM:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, "latin1"));
      if (hwm) most = Math.max(most, Number(hwm[1]));
    } catch {
      // A process that ended meanwhile.
    }
  }
  if (most === 0) throw new Error("no renderer of this process's browser found");
  return most;
}

const times = [];
const peaks = [];
const readies = [];
try {
  for (let i = 0; i < runs; i++) {
    const browser = await launch();
    try {
      const page = await browser.newPage({ viewport: { width: 1280, height: 1000 } });
      // When the page says it is ready (its workers hold the program), in
      // ms from the navigation's start.
      await page.addInitScript(() => {
        new MutationObserver((_, observer) => {
          if (document.body?.dataset.ready !== "yes") return;
          window.readyAt = performance.now();
          observer.disconnect();
        }).observe(document, { attributes: true, subtree: true, attributeFilter: ["data-ready"] });
      });
      await page.goto(url);
      await page.waitForSelector("body[data-ready=yes]");
      readies.push(await page.evaluate(() => window.readyAt));
      await page.evaluate(() => window.addEventListener("change", () => (window.pickedAt = performance.now()), { capture: true }));
      await page.setInputFiles("#file", file);
      await page.waitForSelector("body[data-runs]", { timeout: 120000 });
      const ms = await page.evaluate(() => new Promise((done) =>
        requestAnimationFrame(() => setTimeout(() => done((window.shownAt = performance.now()) - window.pickedAt), 0))));
      const status = await page.getAttribute("#status", "data-status");
      if (status === null) throw new Error(`the page did not report ${file}: ${await page.textContent("#headline")}`);
      times.push(ms);
      peaks.push(rendererPeak() / 1024);
      if (process.env.PAGE_TIMING) console.error(`status ${status}; ready ${readies.at(-1).toFixed(1)}; ${await steps(page)}`);
    } finally {
      await browser.close();
    }
  }
} finally {
  fs.rmSync(folder, { recursive: true, force: true });
}
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
console.log(median(times).toFixed(1), Math.max(...peaks).toFixed(0),
            times.map((t) => t.toFixed(0)).join(" "), peaks.map((p) => p.toFixed(0)).join(" "), median(readies).toFixed(1));
