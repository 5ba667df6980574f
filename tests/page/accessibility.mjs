// The page checked with axe-core, run inside it, as one helper for every
// browser test: expectNoViolations(page, label) fails with each rule the
// page breaks as it is shown now, naming the rule, its impact, the
// elements and the rule's help. page is anything whose evaluate(expression)
// gives the expression's value in the page, a promise awaited: playwright's
// page, or the Firefox test's own evaluate over WebDriver BiDi.
import assert from "node:assert/strict";

import { axeSource } from "./browser.mjs";

let source = null;

// axe-core's script, run once in each document as an inline script (the
// page's policy allows those and nothing fetched), then removed again so
// that the checked page holds nothing of the checker's.
async function inject(page) {
  source ??= axeSource();
  const had = await page.evaluate("typeof window.axe === 'object'");
  if (had) return;
  await page.evaluate(`(() => {
    const script = document.createElement("script");
    script.textContent = ${JSON.stringify(source)};
    document.head.append(script);
    script.remove();
    return typeof window.axe === "object";
  })()`);
  assert.ok(await page.evaluate("typeof window.axe === 'object'"), "axe-core started in the page");
}

// Every rule axe-core has on by default: WCAG 2 A and AA and its best
// practices (landmarks, regions, headings) among them. A rule that it could
// not settle ("incomplete": a colour over a gradient, an element that
// covers another) fails too, since what is not checked is not known to
// pass; but for two contrasts that axe never settles, whose elements take
// the colours of their settled neighbours: a text too short to be judged
// as text (a table's "1"), and a line partly scrolled out of its box.
const kUnsettleable = new Set(["shortTextContent", "elmPartiallyObscured"]);

export async function expectNoViolations(page, label) {
  await inject(page);
  const found = await page.evaluate(`(async () => {
    const results = await window.axe.run(document, { resultTypes: ["violations", "incomplete"] });
    const unsettleable = new Set(${JSON.stringify([...kUnsettleable])});
    const list = (kind, items) => items.flatMap((v) => v.nodes
      .filter((n) => kind === "violation" || !(v.id === "color-contrast" && n.any.some((c) => unsettleable.has(c.data?.messageKey))))
      .map((n) => ({
        kind, id: v.id, impact: n.impact ?? v.impact, target: n.target.join(" "), help: v.help,
        why: [...n.any, ...n.all, ...n.none].map((c) => c.message).join("; "),
      })));
    return [...list("violation", results.violations), ...list("not settled", results.incomplete)];
  })()`);
  const text = found.map((v) => `  ${v.kind} ${v.id} (${v.impact}) at ${v.target}: ${v.help}${v.why ? ` [${v.why}]` : ""}`).join("\n");
  assert.equal(found.length, 0, `accessibility, ${label}:\n${text}`);
}
