// Declarations of the lmreport package: the run of the WebAssembly lmreport
// on one file, held in memory or read in slices, and the two documents a run
// prints as JSON,
// the report (`--json`) and the layout (`--layout-json`).

/** The bytes of a WebAssembly module, as WebAssembly.compile takes them. */
export type WasmBytes = ArrayBuffer | ArrayBufferView;

/** The layout of the file instead of its report: `"json"` runs `lmreport
 * --layout-json NAME ...`, printing a {@link Layout} document, `"table"`
 * runs `lmreport --layout NAME ...`, printing the same as a plain table. */
export type LayoutForm = "json" | "table";

/** The file's bytes, held whole. */
export interface FileBytes {
  bytes: Uint8Array;
  size?: undefined;
  read?: undefined;
}

/** The file read in slices as the program asks for them, so that a file of
 * any size runs in bounded memory. */
export interface FileSlices {
  bytes?: undefined;
  /** The file's length in bytes. */
  size: number;
  /** The bytes from offset on: exactly length of them, fewer only at the
   * file's end. One that throws is the program's failed read (its read
   * error), and the result's {@link RunResult.readError} is what it threw. */
  read(offset: number, length: number): Uint8Array;
}

/** The file of one run and the command line's words around it. */
export type RunFile = (FileBytes | FileSlices) & {
  /** The NAME word of the command line, as a user types it; a name whose
   * last component has no "." opens NAME.LM, as the command line does. */
  name: string;
  /** The one file in the run's folder, under this name; `name` unless
   * given. */
  fileName?: string;
  /** The file's last write, in milliseconds since 1970-01-01 UTC
   * (File.lastModified); the report's stamp shows it in this machine's
   * local time. Left out (or null), the file has no stamp the program can
   * show, as a file of 1970; one that is no finite number is refused with a
   * TypeError. */
  lastModified?: number | null;
  /** The words after NAME: up to two listing words and a tag `~TAG`
   * ({@link listingWords} makes them). */
  words?: readonly string[];
};

/** One run: the report as text, the report as JSON (`json: true`, `lmreport
 * --json`), or the layout (`layout`); a run is one of them. */
export type RunOptions = RunFile &
  ({ json?: boolean; layout?: undefined } | { json?: false; layout: LayoutForm });

/** What the command line gives back: standard output and standard error as
 * their exact bytes (both redirected to files), and the exit status. */
export interface RunResult {
  stdout: Uint8Array;
  stderr: Uint8Array;
  status: number;
  /** What the first read of {@link FileSlices.read} that failed threw. */
  readError?: unknown;
}

/** The program compiled once; each run is a fresh instance of it. */
export interface Lmreport {
  /** The compiled WebAssembly.Module. */
  readonly module: object;
  run(options: RunOptions): RunResult;
}

/** Compiles `wasmBytes`, or without them the package's own lmreport.wasm
 * (read from disk under Node, fetched beside the module elsewhere). */
export function loadLmreport(wasmBytes?: WasmBytes): Promise<Lmreport>;

/** Runs lmreport once on the compiled module of {@link Lmreport.module}. */
export function runLmreport(module: object, options: RunOptions): RunResult;

/** The words after NAME for the listings and the tag, as a user types
 * them: `d` for the directory, `d s` for the symbol table as well, then the
 * tag with its `~`. */
export function listingWords(choices?: { directory?: boolean; symbols?: boolean; tag?: string }): string[];

/** The text of output bytes for showing: each valid UTF-8 sequence as its
 * character, every other byte as the character of its own code point. */
export function displayText(bytes: Uint8Array): string;

// The report document, `lmreport --json NAME [WORD [WORD]] [~TAG]`: one
// object, its keys in this order. A name from the module is a byte string:
// each byte the character of its own code point (byte E9h is U+00E9).

/** A version word: major from the high byte read as signed, minor from the
 * low byte. */
export interface VersionWord {
  major: number;
  minor: number;
}

/** A packed time word as stored: hours, minutes, seconds (even). */
export interface PackedTime {
  hour: number;
  minute: number;
  second: number;
}

/** A packed date word as stored: 1980 on, month and day. */
export interface PackedDate {
  year: number;
  month: number;
  day: number;
}

/** The file's last write; year, month and day 0 where the system gave no
 * date, every field 0 where it gave no time either. */
export interface FileStamp extends PackedDate, PackedTime {}

/** The name of a bit of the attribute flags, from 0x80 down to 0x01. */
export type AttributeFlagName =
  | "undefined_0x80"
  | "call_trace_tables"
  | "data_section_segment_fixups"
  | "undefined_0x10"
  | "undefined_0x08"
  | "data_section_non_swappable"
  | "system_load_module"
  | "main_load_module";

export interface ReportHeader {
  module_name: string;
  linker_version: VersionWord;
  format_version: VersionWord;
  /** Whether the format word is 0x010B (1.11). */
  latest_format: boolean;
  link_time: PackedTime;
  link_date: PackedDate;
  version_number: number;
  data_segment_size: number;
  init_pointer_count: number;
  attribute_flags: number;
  /** The name of each bit set in attribute_flags, highest first. */
  attribute_flag_names: AttributeFlagName[];
  /** The count as the text report states it, read unsigned. */
  code_section_count: number;
  /** How many entries the run lists: code_section_count below 32768, else
   * 0. A failing run's array holds fewer. */
  code_sections_listed: number;
  directory_offset: number;
  symbol_table_offset: number;
}

export interface CodeSection {
  number: number;
  section_name: string;
  section_length: number;
  resident: boolean;
  nocache: boolean;
}

export interface DirectoryEntry {
  sect: number;
  mod_name: string;
  fl: number;
  c_len: number;
  d_len: number;
  mod_time: PackedTime;
  mod_date: PackedDate;
  /** Bits 10-15 and 0-9 of a word above 1000; null where the listing
   * leaves the column blank. */
  ver: { major: number; minor: number } | null;
}

export interface SymbolEntry {
  fl: number;
  iC: number;
  sect: number;
  offs: number;
  ownx: number;
  symbol_name: string;
}

/** The failure that ended a run: its number (the exit status) and message. */
export interface RunError {
  number: number;
  message: string;
}

interface ReportCommon {
  program: "lmreport";
  /** The version that `lmreport --version` prints. */
  version: string;
  /** The name as opened, with .LM appended when it had no extension: its
   * bytes where they are valid UTF-8, each other byte as the character of
   * its own code point. */
  file?: string;
  /** Where the name is not valid UTF-8: the same name as a byte string. */
  file_bytes?: string;
  /** The tag as printed ahead of tagged lines, blank-padded to 10 bytes. */
  line_tag?: string;
  /** Where the tag is not valid UTF-8: the same tag as a byte string. */
  line_tag_bytes?: string;
  last_modified?: FileStamp;
  header?: ReportHeader;
  code_sections?: CodeSection[];
  /** Present when asked for; null when the module has no directory. */
  directory?: DirectoryEntry[] | null;
  /** Present when asked for; null when the module has no symbol table. */
  symbols?: SymbolEntry[] | null;
}

/** A complete report: status 0, no error, the header and code sections. */
export interface CompleteReport extends ReportCommon {
  file: string;
  last_modified: FileStamp;
  header: ReportHeader;
  code_sections: CodeSection[];
  error: null;
  status: 0;
}

/** A failed run: what it read before the failure, and the failure. */
export interface FailedReport extends ReportCommon {
  error: RunError;
  /** The failure's number. */
  status: number;
}

/** The `--json` document; `error === null` tells a complete report. */
export type Report = CompleteReport | FailedReport;

// The layout document, `lmreport --layout-json NAME [WORD [WORD]] [~TAG]`:
// where each part of the file lies and which field of the report document
// each record's bytes give.

/** A field of a kind of record: its offset in the record, its size in
 * bytes (null where it varies), and the report document's key for it. */
export interface LayoutField {
  name: string;
  offset: number;
  size: number | null;
  json: string | null;
}

/** A kind of record of the format, its size (null where it varies) and its
 * fields. */
export interface LayoutRecordKind {
  kind: string;
  size: number | null;
  fields: LayoutField[];
}

export type LayoutPartKind =
  | "header"
  | "code_section"
  | "directory_head"
  | "directory_entry"
  | "symbol_head"
  | "word_table"
  | "symbol"
  | "filler"
  | "symbol_end"
  | "unclaimed";

/** A part of the file: its kind, offset and length in bytes, and the
 * report document's member that it gives, if any. */
export interface LayoutPart {
  kind: LayoutPartKind;
  offset: number;
  length: number;
  json: string | null;
}

/** Where a failed run stopped: the read it wanted and what it was for. */
export interface LayoutStop {
  offset: number;
  wanted_offset: number;
  wanted_length: number;
  kind: string;
}

/** The `--layout-json` document. */
export interface Layout {
  program: "lmreport";
  version: string;
  layout: 1;
  /** The name as opened; null where no file was opened. */
  file: string | null;
  file_size: number | null;
  record_kinds: LayoutRecordKind[];
  parts: LayoutPart[];
  /** null for a run that read every part it wanted. */
  stop: LayoutStop | null;
  error: RunError | null;
  status: number;
}
