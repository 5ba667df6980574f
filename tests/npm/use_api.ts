// A user's program of the package, checked by the TypeScript compiler in
// strict mode: what it must accept, and (@ts-expect-error) what it must
// refuse.
import { displayText, listingWords, loadLmreport, runLmreport } from "lmreport";
import type { Layout, LayoutPart, Report, RunResult } from "lmreport";

export async function moduleName(bytes: Uint8Array): Promise<string> {
  const lm = await loadLmreport();
  const words: string[] = listingWords({ directory: true, symbols: true, tag: "PAY" });
  const result: RunResult = lm.run({ name: "PAYROLL.LM", bytes, lastModified: Date.now(), words, json: true });
  const doc = JSON.parse(displayText(result.stdout)) as Report;
  if (doc.error === null) {
    const status: 0 = doc.status;
    return `${doc.header.module_name} ${doc.code_sections.length} ${doc.last_modified.year} ${status}`;
  }
  // @ts-expect-error: a failed run may have no header
  doc.header.module_name;
  return `${doc.error.number} ${doc.error.message} ${doc.status}`;
}

export function unclaimed(module: object, bytes: Uint8Array): LayoutPart[] {
  const result = runLmreport(module, { name: "X.LM", fileName: "X.LM", bytes, lastModified: 0, layout: "json" });
  const doc = JSON.parse(displayText(result.stdout)) as Layout;
  const size: number | null = doc.file_size;
  return doc.parts.filter((p) => p.kind === "unclaimed" && size !== null && p.offset + p.length <= size);
}

// A file read in slices, and one with no stamp.
export function sliced(module: object, bytes: Uint8Array): number {
  const result = runLmreport(module, {
    name: "X.LM",
    size: bytes.length,
    read: (offset: number, length: number) => bytes.subarray(offset, offset + length),
    words: ["d", "s"],
  });
  const failed: unknown = result.readError;
  void failed;
  return result.status;
}

export async function misuses(bytes: Uint8Array): Promise<void> {
  const lm = await loadLmreport(new Uint8Array(0));
  lm.run({ name: "X.LM", bytes, lastModified: 0, layout: "table", json: false });
  // @ts-expect-error: the layout has two forms
  lm.run({ name: "X.LM", bytes, lastModified: 0, layout: "xml" });
  // @ts-expect-error: a run is the JSON report or a layout, not both
  lm.run({ name: "X.LM", bytes, lastModified: 0, json: true, layout: "json" });
  // @ts-expect-error: the file's time is milliseconds since 1970
  lm.run({ name: "X.LM", bytes, lastModified: new Date() });
  // @ts-expect-error: the file is its bytes
  lm.run({ name: "X.LM", bytes: "PG", lastModified: 0 });
  // @ts-expect-error: a run needs the file's name
  lm.run({ bytes, lastModified: 0 });
  // @ts-expect-error: the file is its bytes or its slices, not both
  lm.run({ name: "X.LM", bytes, size: bytes.length, read: () => bytes, lastModified: 0 });
  // @ts-expect-error: slices need the file's size
  lm.run({ name: "X.LM", read: () => bytes, lastModified: 0 });
  // @ts-expect-error: no such part
  const part: LayoutPart["kind"] = "trailer";
  void part;
}
