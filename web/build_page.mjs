// Makes lmreport.html, one self-contained page: the template page.html with
// page.css inline and the page's ES modules joined into one inline module
// script, the .wasm among them as base64 and the attribute flags' table as
// the build wrote it from lmreport's (attribute_flags_module.cpp). The same
// inputs give the same bytes.
//   node build_page.mjs --wasm lmreport.wasm --flags attribute_flags.mjs --version 1.2.0 \
//     --out lmreport.html
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));

function option(name) {
  const at = process.argv.indexOf(`--${name}`);
  if (at < 0 || at + 1 >= process.argv.length) {
    console.error(`build_page.mjs: --${name} is missing\nusage: node build_page.mjs --wasm FILE --flags FILE --version X.Y.Z --out FILE`);
    process.exit(2);
  }
  return process.argv[at + 1];
}

const wasm = fs.readFileSync(option("wasm"));
const flags = fs.readFileSync(option("flags"), "utf8");
const version = option("version");
const out = option("out");

// The modules, each after those it imports; the last is the page itself,
// whose top-level code runs in the script's own scope.
const sources = {
  lmreport: fs.readFileSync(path.join(here, "lmreport.mjs"), "utf8"),
  file_map: fs.readFileSync(path.join(here, "file_map.mjs"), "utf8"),
  wasm: `export const kWasmBase64 = "${wasm.toString("base64")}";\n`,
  attribute_flags: flags,
  page: fs.readFileSync(path.join(here, "page.mjs"), "utf8"),
};

// A module's text with its imports read from the modules before it and its
// export keywords dropped; names: what it exports.
function unmodule(name, text) {
  const names = [];
  text = text.replace(/^import\s*\{([^}]*)\}\s*from\s*"\.\/(\w+)\.mjs";[ \t]*$/gm, (_, list, from) => {
    if (!(from in sources)) throw new Error(`${name}.mjs imports an unknown module ${from}.mjs`);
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

const parts = [];
const order = Object.keys(sources);
for (const name of order) {
  const { text, names } = unmodule(name, sources[name]);
  if (name === order[order.length - 1]) {
    parts.push(`// ---- ${name}.mjs\n${text}`);
  } else {
    parts.push(`// ---- ${name}.mjs\nconst module_${name} = (() => {\n${text}\nreturn { ${names.join(", ")} };\n})();\n`);
  }
}
const script = parts.join("\n");
const style = fs.readFileSync(path.join(here, "page.css"), "utf8");
for (const [what, text] of [["script", script], ["style", style]])
  if (/<\/(script|style)/i.test(text)) throw new Error(`the ${what} holds a closing tag`);

const template = fs.readFileSync(path.join(here, "page.html"), "utf8");
// Functions as replacements, so that no "$" in the inserted texts is read
// as a pattern.
const html = template
  .replace("@STYLE@", () => style.trimEnd())
  .replace("@SCRIPT@", () => script.trimEnd())
  .replaceAll("@VERSION@", () => version);
fs.writeFileSync(out, html);
