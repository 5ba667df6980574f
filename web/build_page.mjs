// Makes lmreport.html, one self-contained page: the template page.html with
// page.css inline and two scripts, each of ES modules joined into one: the
// worker's (worker.mjs, the runs and the bytes pane's reads), held as text
// that the page starts its workers from, the .wasm as base64 text, which the
// page compiles once for its workers, and the page's own (page.mjs,
// with the attribute flags' table as the build wrote it from lmreport's,
// attribute_flags_module.cpp, the example module as base64 and the marks
// of boxes that scroll sideways, scroll_edges.mjs). The same
// inputs give the same bytes.
//   node build_page.mjs --wasm lmreport.wasm --flags attribute_flags.mjs --example PAYROLL.LM \
//     --version 1.2.0 --out lmreport.html
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));

function option(name) {
  const at = process.argv.indexOf(`--${name}`);
  if (at < 0 || at + 1 >= process.argv.length) {
    console.error(`build_page.mjs: --${name} is missing\nusage: node build_page.mjs --wasm FILE --flags FILE --example FILE --version X.Y.Z --out FILE`);
    process.exit(2);
  }
  return process.argv[at + 1];
}

const wasm = fs.readFileSync(option("wasm"));
const flags = fs.readFileSync(option("flags"), "utf8");
const example = fs.readFileSync(option("example"));
const version = option("version");
const out = option("out");

const read = (name) => fs.readFileSync(path.join(here, `${name}.mjs`), "utf8");
// Each script's modules, each after those it imports; the last is the
// script's own, whose top-level code runs in the script's scope.
const scripts = {
  worker: {
    lmreport: read("lmreport"),
    names: read("names"),
    worker: read("worker"),
  },
  page: {
    lmreport: read("lmreport"),
    names: read("names"),
    attribute_flags: flags,
    example: `export const kExampleBase64 = "${example.toString("base64")}";\n`,
    scroll_edges: read("scroll_edges"),
    page: read("page"),
  },
};

// A module's text with its imports read from the modules before it and its
// export keywords dropped; names: what it exports.
function unmodule(sources, name, text) {
  const names = [];
  text = text.replace(/^import\s*\{([^}]*)\}\s*from\s*"\.\/(\w+)\.mjs";[ \t]*$/gm, (_, list, from) => {
    if (!(from in sources)) throw new Error(`${name}.mjs imports ${from}.mjs, which its script does not hold`);
    return `const {${list}} = module_${from};`;
  });
  if (/^\s*import\b/m.test(text)) throw new Error(`${name}.mjs has an import this script cannot join`);
  text = text.replace(/^export\s+((?:async\s+)?function\*?|const|let|class)\s+(\w+)/gm, (_, kind, id) => {
    names.push(id);
    return `${kind} ${id}`;
  });
  text = text.replace(/^export\s*\{([^}]*)\};?[ \t]*$/gm, (_, list) => {
    names.push(...list.split(",").map((s) => s.trim()).filter(Boolean));
    return "";
  });
  if (/^\s*export\b/m.test(text)) throw new Error(`${name}.mjs has an export this script cannot join`);
  return { text, names };
}

function join(sources) {
  const parts = [];
  const order = Object.keys(sources);
  for (const name of order) {
    const { text, names } = unmodule(sources, name, sources[name]);
    if (name === order[order.length - 1]) {
      parts.push(`// ---- ${name}.mjs\n${text}`);
    } else {
      parts.push(`// ---- ${name}.mjs\nconst module_${name} = (() => {\n${text}\nreturn { ${names.join(", ")} };\n})();\n`);
    }
  }
  return parts.join("\n");
}

const script = join(scripts.page);
const workerScript = join(scripts.worker);
const style = fs.readFileSync(path.join(here, "page.css"), "utf8");
// Inside a script element, "<!--" and "<script" change how the rest is
// parsed, and "</script" ends it.
for (const [what, text] of [["script", script], ["worker script", workerScript], ["style", style]])
  if (/<\/(script|style)|<!--|<script/i.test(text)) throw new Error(`the ${what} holds a tag or a comment's opening`);

const template = fs.readFileSync(path.join(here, "page.html"), "utf8");
// Functions as replacements, so that no "$" in the inserted texts is read
// as a pattern.
const html = template
  .replace("@STYLE@", () => style.trimEnd())
  .replace("@WORKER@", () => workerScript.trimEnd())
  .replace("@WASM@", () => wasm.toString("base64"))
  .replace("@SCRIPT@", () => script.trimEnd())
  .replaceAll("@VERSION@", () => version);
fs.writeFileSync(out, html);
