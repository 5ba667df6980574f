// Nothing on the page is cut without a sign: expectScrollSigns(page,
// label, screenshot) fails for a shown element that holds more than it
// shows across and neither scrolls (overflow auto or scroll) nor ends its
// text with an ellipsis, and for a box that scrolls sideways without its
// sign: at its start, in its middle and at its end, data-more must name
// the sides it can scroll to, and the edge it can scroll to must look other
// than it does with the sign taken off. page is anything whose
// evaluate(expression) gives the expression's value in the page;
// screenshot({ x, y, width, height, scrollX, scrollY }) gives the PNG of
// that part of the window (x and y within the window, which the document
// has scrolled by scrollX and scrollY).
import assert from "node:assert/strict";

// Asks for an expression's value until it is wanted or 20 s have passed;
// the last value asked.
async function waitFor(page, expression, wanted) {
  const end = Date.now() + 20000;
  let value = await page.evaluate(expression);
  while (value !== wanted && Date.now() < end) {
    await new Promise((r) => setTimeout(r, 25));
    value = await page.evaluate(expression);
  }
  return value;
}

export async function expectScrollSigns(page, label, screenshot) {
  const { cut, boxes } = await page.evaluate(`(() => {
    const name = (e) => e.id ? "#" + e.id : e.tagName.toLowerCase() + (e.className ? "." + String(e.className).trim().replace(/\\s+/g, ".") : "")
      + (e.closest("[id]") ? " in #" + e.closest("[id]").id : "");
    const wide = [...document.querySelectorAll("body *")].filter((e) =>
      e.checkVisibility({ opacityProperty: true, visibilityProperty: true }) && e.clientWidth > 0
      && e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflowX !== "visible");
    const scrolls = wide.filter((e) => ["auto", "scroll"].includes(getComputedStyle(e).overflowX));
    window.sidewaysBoxes = scrolls;
    return {
      cut: wide.filter((e) => !scrolls.includes(e) && getComputedStyle(e).textOverflow !== "ellipsis").map(name),
      boxes: scrolls.map(name),
    };
  })()`);
  assert.deepEqual(cut, [], `${label}: cut without a sign`);
  for (const [i, box] of boxes.entries()) {
    const at = `window.sidewaysBoxes[${i}]`;
    for (const [where, to, more, edge] of [["start", "0", "right", "right"], ["middle", "0.5", "left right", null], ["end", "1", "left", "left"]]) {
      await page.evaluate(`(() => {
        const box = ${at};
        box.scrollIntoView({ block: "nearest" });
        box.scrollLeft = Math.round((box.scrollWidth - box.clientWidth) * ${to});
        return true;
      })()`);
      const shown = await waitFor(page, `${at}.dataset.more ?? ""`, more);
      assert.equal(shown, more, `${label}: ${box} scrolled to its ${where} says it can scroll to`);
      if (!edge) continue;
      // The inside of the box along that edge, 16 px wide, its scroll bar
      // left out.
      const clip = await page.evaluate(`(() => {
        const box = ${at};
        const r = box.getBoundingClientRect();
        const x = "${edge}" === "left" ? r.left + box.clientLeft : r.left + box.clientLeft + box.clientWidth - 16;
        return { x: Math.round(x), y: Math.round(r.top + box.clientTop), width: 16, height: Math.round(box.clientHeight), scrollX, scrollY };
      })()`);
      const signed = await screenshot(clip);
      await page.evaluate(`(() => { delete ${at}.dataset.more; return true; })()`);
      const plain = await screenshot(clip);
      await page.evaluate(`(() => { ${at}.dataset.more = ${JSON.stringify(more)}; return true; })()`);
      assert.ok(!signed.equals(plain), `${label}: ${box} at its ${where} shows no sign at its ${edge} edge`);
    }
    await page.evaluate(`(() => { ${at}.scrollLeft = 0; return true; })()`);
  }
  return boxes;
}
