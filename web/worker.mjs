// The page's worker: runs lmreport off the page's main thread, on the File
// the user chose, read a piece at a time with synchronous reads of slices
// of it, so that a file of any size opens in bounded memory and the page
// answers while a run reads. One message a run:
//   { id, file, name, fileName, lastModified, words, json }
// answered by { id, progress } now and then while the file is read, then
// { id, done: { stdout, stderr, status, readError, lineStarts | doc, layout } }:
// for the text run, where each line of standard output starts; for the
// --json run, the document and, from a run of --layout-json with the same
// words over the same reader, where each part the run read lies. And the
// bytes pane's reads, through the reader of the file last run:
//   { id, file, bytesAt, length } answered by { id, done: { bytes } }.
import { loadLmreport } from "./lmreport.mjs";
import { kWasmBase64 } from "./wasm.mjs";

// Reads are served from the last piece read, which the program's own
// read-ahead (128 KiB) takes a few calls to use up; a miss reads the next
// kReadPiece bytes at once, a larger read whole.
const kReadPiece = 8 << 20;
// How often, in bytes read, the page hears how far the run has come.
const kProgressStep = 64 << 20;

function base64Bytes(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

function sliceReader(file, onProgress) {
  const reader = new FileReaderSync();
  let pieceAt = 0;
  let piece = new Uint8Array(0);
  let done = 0;
  let told = 0;
  const slice = (offset, length) => {
    const bytes = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + length)));
    done += bytes.length;
    if (done - told >= kProgressStep) {
      told = done;
      onProgress(offset + bytes.length);
    }
    return bytes;
  };
  return {
    size: file.size,
    read(offset, length) {
      if (offset >= pieceAt && offset + length <= pieceAt + piece.length) return piece.subarray(offset - pieceAt, offset - pieceAt + length);
      if (length >= kReadPiece) return slice(offset, length);
      pieceAt = offset;
      piece = slice(offset, Math.min(kReadPiece, file.size - offset));
      return piece.subarray(0, Math.min(length, piece.length));
    },
  };
}

// Where each line of the report starts; the last entry is the end.
function lineStarts(bytes) {
  let count = 1;
  for (let i = 0; i < bytes.length; i++) if (bytes[i] === 0x0a) count++;
  const starts = new Uint32Array(count + 1);
  let n = 1;
  for (let i = 0; i < bytes.length; i++) if (bytes[i] === 0x0a) starts[n++] = i + 1;
  starts[n] = bytes.length + 1;
  return starts;
}

const loaded = loadLmreport(base64Bytes(kWasmBase64));
loaded.then(() => postMessage({ ready: true }), (e) => postMessage({ failed: `${e.name}: ${e.message}` }));

// The reader of the file last run, kept for the bytes pane's reads.
let kept = { file: null, reader: null };

function readerOf(file, progress) {
  if (kept.file !== file) kept = { file, reader: sliceReader(file, progress) };
  return kept.reader;
}

onmessage = (event) => {
  const { id, file, name, fileName, lastModified, words, json, bytesAt, length } = event.data;
  loaded.then((lm) => {
    const progress = (offset) => postMessage({ id, progress: offset });
    if (bytesAt !== undefined) {
      let bytes;
      try {
        // A copy: the reader's piece stays here.
        bytes = readerOf(file, () => {}).read(bytesAt, Math.max(0, Math.min(length, file.size - bytesAt))).slice();
      } catch (e) {
        postMessage({ id, failed: `${e.name}: ${e.message}` });
        return;
      }
      postMessage({ id, done: { bytes } }, [bytes.buffer]);
      return;
    }
    let result;
    try {
      const reader = sliceReader(file, progress);
      const run = lm.run({ name, fileName, ...reader, lastModified, words, json });
      const readError = run.readError ? `${run.readError.name}: ${run.readError.message}` : null;
      result = { stdout: run.stdout, stderr: run.stderr, status: run.status, readError };
      if (json) {
        result.doc = JSON.parse(new TextDecoder().decode(run.stdout));
        // The same run again for where its parts lie: the same words, the
        // same reader (whose last piece serves the reads again).
        const layout = lm.run({ name, fileName, ...reader, lastModified, words, layout: "json" });
        result.layout = JSON.parse(new TextDecoder().decode(layout.stdout));
        kept = { file, reader };
        if (layout.readError) result.readError ??= `${layout.readError.name}: ${layout.readError.message}`;
      } else {
        result.lineStarts = lineStarts(run.stdout);
      }
    } catch (e) {
      postMessage({ id, failed: `${e.name}: ${e.message}` });
      return;
    }
    postMessage({ id, done: result }, [result.stdout.buffer, result.stderr.buffer, ...(result.lineStarts ? [result.lineStarts.buffer] : [])]);
  });
};
