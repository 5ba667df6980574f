// lmreport as a JavaScript module: runs the WebAssembly build of lmreport
// (a WASI command) on one file and returns what the command line would have
// printed for it. The WASI calls the program makes are served here: its
// words, the one file (its bytes in memory, or read a piece at a time as the
// program asks for them), its last-write time, standard output and standard
// error gathered in memory; nothing is fetched.
//
//   const lm = await loadLmreport(wasmBytes);  // or a WebAssembly.Module
//   const { stdout, stderr, status } = lm.run({
//     name: "PAYROLL.LM", bytes, lastModified: file.lastModified,
//     words: ["d", "s", "~PAY"], json: false });
//   // or, for a file of any size: size and read(offset, length) in place
//   // of bytes, read giving a Uint8Array of those bytes (fewer at the end)
//
// The run is that of `lmreport [--json] NAME WORD...` in a folder that holds
// only the file, with standard output and standard error redirected to two
// different files (so the banner, the failure messages and the error line are
// copied to standard error, as on a terminal user's redirected run), and the
// file's stamp in the local time of this machine (the browser's or Node's).

const WASI_ESUCCESS = 0;
const WASI_EBADF = 8;
const WASI_EINVAL = 28;
const WASI_EIO = 29;
const WASI_EISDIR = 31;
const WASI_ENOENT = 44;
const WASI_ENOSYS = 52;
const WASI_ENOTDIR = 54;
const WASI_ESPIPE = 70;

const FILETYPE_DIRECTORY = 3;
const FILETYPE_REGULAR_FILE = 4;

const OFLAGS_CREAT = 1;
const OFLAGS_DIRECTORY = 2;
const OFLAGS_TRUNC = 8;

// Every right, as a file or folder opened by its owner has them.
const RIGHTS_ALL = 0x1fffffffn;

// The descriptors: 0 standard input (empty), 1 and 2 the outputs, 3 the
// folder that holds the file (preopened as "."), and from 4 on what the
// program opens.
const FIRST_OPEN_FD = 4;
const FOLDER_FD = 3;

// Thrown by proc_exit to leave the program's code.
class ProcessExit {
  constructor(status) {
    this.status = status;
  }
}

const encoder = new TextEncoder();
const strictUtf8 = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true });

// The bytes of a JavaScript string as UTF-8, as a command line hands words
// over on a POSIX system.
function utf8(text) {
  return encoder.encode(text);
}

function concat(chunks) {
  let length = 0;
  for (const c of chunks) length += c.length;
  const out = new Uint8Array(length);
  let at = 0;
  for (const c of chunks) {
    out.set(c, at);
    at += c.length;
  }
  return out;
}

// The words after NAME for the listing choices and the tag, as a user types
// them: "d" for the directory, "s" as well for the symbol table (the program
// counts words, whatever they say), then the tag with its "~".
export function listingWords({ directory = false, symbols = false, tag = "" } = {}) {
  const words = [];
  if (directory || symbols) words.push("d");
  if (symbols) words.push("s");
  if (tag !== "") words.push(tag.startsWith("~") ? tag : `~${tag}`);
  return words;
}

// Text of output bytes for showing: each valid UTF-8 sequence (the file's
// name) as its character, every other byte (a module's 8-bit names) as the
// character of its own code point, as the JSON document has them.
export function displayText(bytes) {
  // Text that is all UTF-8 reads the same either way, and fast.
  try {
    return strictUtf8.decode(bytes);
  } catch {
    // Bytes of a module's 8-bit names: each decoded on its own below.
  }
  let out = "";
  let run = "";
  for (let i = 0; i < bytes.length; ) {
    const b = bytes[i];
    if (b < 0x80) {
      run += String.fromCharCode(b);
      i++;
      if (run.length >= 4096) {
        out += run;
        run = "";
      }
      continue;
    }
    let need = 0;
    let min = 0;
    let cp = 0;
    if (b >= 0xc2 && b <= 0xdf) { need = 1; min = 0x80; cp = b & 0x1f; }
    else if (b >= 0xe0 && b <= 0xef) { need = 2; min = 0x800; cp = b & 0x0f; }
    else if (b >= 0xf0 && b <= 0xf4) { need = 3; min = 0x10000; cp = b & 0x07; }
    let ok = need > 0 && i + need < bytes.length;
    for (let k = 1; ok && k <= need; k++) {
      const c = bytes[i + k];
      if (c === undefined || (c & 0xc0) !== 0x80) ok = false;
      else cp = (cp << 6) | (c & 0x3f);
    }
    if (ok && cp >= min && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff)) {
      run += String.fromCodePoint(cp);
      i += need + 1;
    } else {
      run += String.fromCharCode(b);
      i++;
    }
  }
  return out + run;
}

// Compiles the .wasm once; each run then makes a fresh instance of it. A
// WebAssembly.Module already compiled (one a page posted to its worker) is
// taken as it is.
export async function loadLmreport(wasmBytes) {
  const module = wasmBytes instanceof WebAssembly.Module ? wasmBytes : await WebAssembly.compile(wasmBytes);
  return { module, run: (options) => runLmreport(module, options) };
}

// The first word of each form of the layout.
const LAYOUT_WORDS = { json: "--layout-json", table: "--layout" };

// Runs lmreport once. name: the NAME word of the command line; fileName:
// the one name in its folder, the file's (name unless given); the file
// either bytes, a Uint8Array, or size (its length) and read(offset, length),
// which gives a Uint8Array of the bytes there, fewer only at the end;
// lastModified: milliseconds since 1970 (File.lastModified), or none (left
// out, undefined or null): the file then has no stamp the program can show,
// as a file of 1970; words: the words after NAME; json: --json as the first
// word; layout: "json" or "table", the first word --layout-json or --layout
// instead. Returns { stdout, stderr, status, readError }, the outputs as
// Uint8Arrays of their exact bytes; a read that throws is the program's
// failed read (EIO), and readError the first thing one threw (else
// undefined).
export function runLmreport(module, { name, fileName = name, bytes, size, read, lastModified, words = [], json = false, layout }) {
  const source = fileSource(bytes, size, read);
  if (lastModified !== undefined && lastModified !== null && !(typeof lastModified === "number" && Number.isFinite(lastModified)))
    throw new TypeError(`lastModified must be a number of milliseconds since 1970 or left out, not ${String(lastModified)}`);
  const stamp = lastModified ?? 0;
  const first = json ? ["--json"] : [];
  if (layout !== undefined) {
    if (!Object.hasOwn(LAYOUT_WORDS, layout)) throw new TypeError(`layout is "json" or "table", not ${layout}`);
    if (json) throw new TypeError("a run is either json or layout");
    first.push(LAYOUT_WORDS[layout]);
  }
  const args = ["lmreport", ...first, name, ...words].map(utf8);
  const env = stampEnvironment(stamp).map(utf8);
  const file = { name: utf8(fileName), size: source.size, mtimeNs: BigInt(Math.max(0, Math.trunc(stamp))) * 1000000n };
  let readError;
  const outputs = { 1: [], 2: [] };
  const open = new Map();  // fd -> { kind: "file" | "folder", position }
  let memory = null;

  const view = () => new DataView(memory.buffer);
  const u8 = () => new Uint8Array(memory.buffer);

  function putStrings(list, pointers, buffer) {
    const v = view();
    const m = u8();
    for (let i = 0; i < list.length; i++) {
      v.setUint32(pointers + 4 * i, buffer, true);
      m.set(list[i], buffer);
      m[buffer + list[i].length] = 0;
      buffer += list[i].length + 1;
    }
    return WASI_ESUCCESS;
  }
  function putSizes(list, countAt, sizeAt) {
    const v = view();
    v.setUint32(countAt, list.length, true);
    v.setUint32(sizeAt, list.reduce((n, s) => n + s.length + 1, 0), true);
    return WASI_ESUCCESS;
  }

  function filestat(at, filetype, ino, size, mtim) {
    const v = view();
    v.setBigUint64(at, 1n, true);            // dev
    v.setBigUint64(at + 8, BigInt(ino), true);
    v.setUint8(at + 16, filetype);
    for (let k = 17; k < 24; k++) v.setUint8(at + k, 0);
    v.setBigUint64(at + 24, 1n, true);       // nlink
    v.setBigUint64(at + 32, BigInt(size), true);
    v.setBigUint64(at + 40, mtim, true);     // atim
    v.setBigUint64(at + 48, mtim, true);     // mtim
    v.setBigUint64(at + 56, mtim, true);     // ctim
  }

  // The kind and inode of each descriptor; the outputs are two different
  // regular files, the folder and the module have their own inodes.
  function describe(fd) {
    if (fd === 0 || fd === 1 || fd === 2)
      return { filetype: FILETYPE_REGULAR_FILE, ino: 10 + fd, size: fd === 0 ? 0 : outputLength(fd) };
    if (fd === FOLDER_FD) return { filetype: FILETYPE_DIRECTORY, ino: 2, size: 0 };
    const entry = open.get(fd);
    if (!entry) return null;
    if (entry.kind === "folder") return { filetype: FILETYPE_DIRECTORY, ino: 2, size: 0 };
    return { filetype: FILETYPE_REGULAR_FILE, ino: 20, size: file.size };
  }
  function outputLength(fd) {
    return outputs[fd].reduce((n, c) => n + c.length, 0);
  }

  // The name path_open is given, less "./" steps, as held in the folder.
  function lookup(pathBytes) {
    let text = Array.from(pathBytes, (b) => String.fromCharCode(b)).join("");
    while (text.startsWith("./")) text = text.slice(2);
    while (text.includes("//")) text = text.replace("//", "/");
    if (text === "" || text === "." || text === "./") return "folder";
    const own = Array.from(file.name, (b) => String.fromCharCode(b)).join("");
    return text === own ? "file" : null;
  }

  const wasi = {
    args_get: (argv, buffer) => putStrings(args, argv, buffer),
    args_sizes_get: (count, size) => putSizes(args, count, size),
    environ_get: (environ, buffer) => putStrings(env, environ, buffer),
    environ_sizes_get: (count, size) => putSizes(env, count, size),
    clock_res_get: (id, at) => {
      view().setBigUint64(at, 1000n, true);
      return WASI_ESUCCESS;
    },
    clock_time_get: (id, precision, at) => {
      view().setBigUint64(at, BigInt(Date.now()) * 1000000n, true);
      return WASI_ESUCCESS;
    },
    fd_close: (fd) => {
      if (fd <= 2) return WASI_ESUCCESS;
      return open.delete(fd) ? WASI_ESUCCESS : WASI_EBADF;
    },
    fd_fdstat_get: (fd, at) => {
      const d = describe(fd);
      if (!d) return WASI_EBADF;
      const v = view();
      v.setUint8(at, d.filetype);
      v.setUint8(at + 1, 0);
      v.setUint16(at + 2, 0, true);
      v.setUint32(at + 4, 0, true);
      v.setBigUint64(at + 8, RIGHTS_ALL, true);
      v.setBigUint64(at + 16, RIGHTS_ALL, true);
      return WASI_ESUCCESS;
    },
    fd_fdstat_set_flags: (fd) => (describe(fd) ? WASI_ESUCCESS : WASI_EBADF),
    fd_filestat_get: (fd, at) => {
      const d = describe(fd);
      if (!d) return WASI_EBADF;
      filestat(at, d.filetype, d.ino, d.size, file.mtimeNs);
      return WASI_ESUCCESS;
    },
    fd_prestat_get: (fd, at) => {
      if (fd !== FOLDER_FD) return WASI_EBADF;
      const v = view();
      v.setUint32(at, 0, true);      // a directory
      v.setUint32(at + 4, 1, true);  // the length of "."
      return WASI_ESUCCESS;
    },
    fd_prestat_dir_name: (fd, at, length) => {
      if (fd !== FOLDER_FD) return WASI_EBADF;
      if (length >= 1) u8()[at] = 0x2e;
      return WASI_ESUCCESS;
    },
    fd_read: (fd, iovs, count, readAt) => {
      const v = view();
      if (fd === 0) {
        v.setUint32(readAt, 0, true);
        return WASI_ESUCCESS;
      }
      const entry = open.get(fd);
      if (!entry) return WASI_EBADF;
      if (entry.kind === "folder") return WASI_EISDIR;
      let total = 0;
      for (let i = 0; i < count; i++) {
        const base = v.getUint32(iovs + 8 * i, true);
        const length = v.getUint32(iovs + 8 * i + 4, true);
        const start = Math.min(entry.position, file.size);
        const want = Math.min(length, file.size - start);
        let got;
        try {
          got = want > 0 ? source.read(start, want) : new Uint8Array(0);
        } catch (e) {
          readError ??= e;
          return WASI_EIO;
        }
        if (!(got instanceof Uint8Array) || got.length > want) {
          readError ??= new TypeError(`read(${start}, ${want}) gave ${got instanceof Uint8Array ? `${got.length} bytes` : String(got)}`);
          return WASI_EIO;
        }
        // The memory may have grown during the read.
        u8().set(got, base);
        entry.position = start + got.length;
        total += got.length;
        if (got.length < length) break;
      }
      view().setUint32(readAt, total, true);
      return WASI_ESUCCESS;
    },
    fd_seek: (fd, offset, whence, at) => {
      const entry = open.get(fd);
      if (fd <= 2) return WASI_ESPIPE;
      if (!entry) return WASI_EBADF;
      if (entry.kind === "folder") return WASI_EISDIR;
      const base = whence === 0 ? 0n : whence === 1 ? BigInt(entry.position) : whence === 2 ? BigInt(file.size) : null;
      if (base === null) return WASI_EINVAL;
      const next = base + BigInt(offset);
      if (next < 0n) return WASI_EINVAL;
      entry.position = Number(next);
      view().setBigUint64(at, next, true);
      return WASI_ESUCCESS;
    },
    fd_tell: (fd, at) => {
      const entry = open.get(fd);
      if (!entry) return fd <= 2 ? WASI_ESPIPE : WASI_EBADF;
      view().setBigUint64(at, BigInt(entry.position), true);
      return WASI_ESUCCESS;
    },
    fd_write: (fd, iovs, count, writtenAt) => {
      if (fd !== 1 && fd !== 2) return WASI_EBADF;  // the file and the folder are read-only
      const v = view();
      const m = u8();
      let total = 0;
      for (let i = 0; i < count; i++) {
        const base = v.getUint32(iovs + 8 * i, true);
        const length = v.getUint32(iovs + 8 * i + 4, true);
        outputs[fd].push(m.slice(base, base + length));
        total += length;
      }
      v.setUint32(writtenAt, total, true);
      return WASI_ESUCCESS;
    },
    path_open: (dirfd, dirflags, path, pathLength, oflags, rightsBase, rightsInheriting, fdflags, fdAt) => {
      if (dirfd !== FOLDER_FD) return WASI_EBADF;
      const found = lookup(u8().slice(path, path + pathLength));
      if (found === null) return WASI_ENOENT;
      if (oflags & (OFLAGS_CREAT | OFLAGS_TRUNC)) return WASI_EINVAL;  // the folder is read-only
      if (found === "file" && oflags & OFLAGS_DIRECTORY) return WASI_ENOTDIR;
      let fd = FIRST_OPEN_FD;
      while (open.has(fd)) fd++;
      open.set(fd, { kind: found, position: 0 });
      view().setUint32(fdAt, fd, true);
      return WASI_ESUCCESS;
    },
    path_filestat_get: (dirfd, flags, path, pathLength, at) => {
      if (dirfd !== FOLDER_FD) return WASI_EBADF;
      const found = lookup(u8().slice(path, path + pathLength));
      if (found === null) return WASI_ENOENT;
      if (found === "folder") filestat(at, FILETYPE_DIRECTORY, 2, 0, file.mtimeNs);
      else filestat(at, FILETYPE_REGULAR_FILE, 20, file.size, file.mtimeNs);
      return WASI_ESUCCESS;
    },
    proc_exit: (status) => {
      throw new ProcessExit(status);
    },
    random_get: (at, length) => {
      const m = u8();
      for (let i = 0; i < length; i++) m[at + i] = (Math.random() * 256) | 0;
      return WASI_ESUCCESS;
    },
    sched_yield: () => WASI_ESUCCESS,
  };

  // Every import the module names is given: the calls above, and ENOSYS for
  // any other of preview1.
  const imports = {};
  for (const entry of WebAssembly.Module.imports(module)) {
    if (entry.kind !== "function") continue;
    imports[entry.module] ??= {};
    imports[entry.module][entry.name] =
      entry.module === "wasi_snapshot_preview1" && wasi[entry.name] ? wasi[entry.name] : () => WASI_ENOSYS;
  }
  const instance = new WebAssembly.Instance(module, imports);
  memory = instance.exports.memory;
  let status = 0;
  try {
    instance.exports._start();
  } catch (e) {
    if (!(e instanceof ProcessExit)) throw e;
    status = e.status;
  }
  return { stdout: concat(outputs[1]), stderr: concat(outputs[2]), status, readError };
}

// The file as { size, read }: over bytes in memory, or the caller's own.
function fileSource(bytes, size, read) {
  if (bytes !== undefined) {
    if (!(bytes instanceof Uint8Array)) throw new TypeError("bytes must be a Uint8Array");
    return { size: bytes.length, read: (offset, length) => bytes.subarray(offset, offset + length) };
  }
  if (typeof read !== "function" || !Number.isSafeInteger(size) || size < 0)
    throw new TypeError("the file is bytes (a Uint8Array), or size (a whole number) and read(offset, length)");
  return { size, read };
}

// The environment that gives the program the local time of the stamp: the
// WASI platform reads local time's offset from UTC, in seconds east, from
// LMREPORT_UTC_OFFSETS; the offset in force at the file's last write is the
// only one the run needs.
function stampEnvironment(lastModified) {
  const second = Math.floor(lastModified / 1000) * 1000;
  const offsetSeconds = -new Date(second).getTimezoneOffset() * 60;
  return [`LMREPORT_UTC_OFFSETS=${offsetSeconds}`];
}
