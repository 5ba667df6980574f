// The package's entry: the run of web/lmreport.mjs, with the program that
// ships beside this module, lmreport.wasm, loaded when no other is given.
// Under Node the file is read from disk; in a browser or a worker it is
// fetched from where this module was loaded.
import { loadLmreport as compile } from "./lmreport.mjs";

export * from "./lmreport.mjs";

const kWasm = new URL("./lmreport.wasm", import.meta.url);

async function packagedWasm() {
  if (kWasm.protocol === "file:") {
    const { readFile } = await import("node:fs/promises");
    return readFile(kWasm);
  }
  const response = await fetch(kWasm);
  if (!response.ok) throw new Error(`${kWasm}: HTTP status ${response.status}`);
  return response.arrayBuffer();
}

// Compiles the given .wasm, or the package's own, once; each run of the
// result is a fresh instance.
export async function loadLmreport(wasmBytes) {
  return compile(wasmBytes ?? (await packagedWasm()));
}
