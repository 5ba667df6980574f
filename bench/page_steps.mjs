// The page's steps for the benchmarks, page_time.mjs and page_big.mjs.
// The page's own measures of its last run ("lmreport STEP", in ms), with
// the time from the pick to the run's start and from its drawing to the
// frame that shows it.
export async function steps(page) {
  const list = await page.evaluate(() => {
    const mine = performance.getEntriesByType("measure").filter((m) => m.name.startsWith("lmreport "));
    const first = Math.min(...mine.map((m) => m.startTime));
    const drawn = Math.max(...mine.map((m) => m.startTime + m.duration));
    return [["before the run", first - window.pickedAt], ...mine.map((m) => [m.name.slice(9), m.duration]),
            ["to the frame", (window.shownAt ?? performance.now()) - drawn]];
  });
  return list.map(([name, ms]) => `${name} ${ms.toFixed(1)}`).join(", ");
}

