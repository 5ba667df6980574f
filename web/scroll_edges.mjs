// Boxes that hold more than they show across say so: while a box can
// scroll further to a side, its data-more names that side ("left",
// "right" or both), and the stylesheet draws a shadow at that edge. A box
// is marked again as it scrolls, as the page redraws what it holds, shows
// or hides a part, and as the window changes size. The shadow is drawn
// over the box's own plain background, so that the text's contrast is
// that of its colours.

// Whether the box can scroll further left and right, as data-more says it.
export function moreOf(box) {
  const more = [];
  if (box.scrollLeft > 0.5) more.push("left");
  if (box.scrollLeft + box.clientWidth < box.scrollWidth - 0.5) more.push("right");
  return more.join(" ");
}

function mark(box) {
  const more = moreOf(box);
  if ((box.dataset.more ?? "") === more) return;
  if (more) box.dataset.more = more;
  else delete box.dataset.more;
}

// Marks every box that selector finds, now and whenever one may have
// changed; a burst of changes is marked once, at the next frame.
export function watchEdges(selector) {
  let pending = false;
  const markAll = () => {
    pending = false;
    for (const box of document.querySelectorAll(selector)) mark(box);
  };
  const soon = () => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(markAll);
  };
  document.addEventListener("scroll", (e) => {
    if (e.target instanceof Element && e.target.matches(selector)) mark(e.target);
  }, true);
  window.addEventListener("resize", soon);
  new MutationObserver(soon).observe(document.body, {
    childList: true, subtree: true, attributes: true, attributeFilter: ["hidden", "open", "style"],
  });
  markAll();
}
