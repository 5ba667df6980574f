// Runs DOSBox-X, the WebAssembly build of the npm package "emulators"
// (pinned with its integrity in emulators/package-lock.json), headless under
// Node, with the contract of dosbox.sh: the autoexec lines of a file, at most
// SECONDS, exit status 0, the caller judging the run by the files it left; a
// failure of this runner itself ends it with status 1 and its message.
// DOSBox-X has no host-folder mounts, so each "mount X "PATH" [options]" line
// has the folder's files copied into its in-memory file system (with their
// modification times, which reports print) and mounted from there; at the
// end the files that are new or changed are copied back. The end of the run
// shows on its standard output.
//   node dosbox-x.js SECONDS AUTOEXEC-FILE
//   node dosbox-x.js --serve -- COMMAND [ARG...]
//   node dosbox-x.js --install      installs the pinned package with npm ci
//   node dosbox-x.js --missing      says what is missing, failing, or nothing
// With --serve it runs COMMAND with DOSBOX_X_SERVER naming a socket of its
// own, and runs there each session that a "node dosbox-x.js SECONDS
// AUTOEXEC-FILE" under COMMAND asks for, one after another, in this one
// Node process, which has loaded the package and started the emulator before:
// ten short sessions took 0.46 s of CPU each so, and 0.65 s each in a Node
// of their own. It ends when COMMAND ends, with COMMAND's status; a
// session's failure is the asking runner's, with the same message and
// status as without the server.
// The package lives outside the source tree, in kToolsFolder or in the
// folder that EMULATORS_PACKAGE names: either an npm prefix (holding
// node_modules/emulators) or the package's own folder. DOSBOX_X_ECHO=1 shows
// what DOSBox-X prints, for debugging a run.
"use strict";
const fs = require("fs");
const net = require("net");
const os = require("os");
const path = require("path");

const kToolsFolder = "/opt/lmreport-tools-ci";
const kLockFolder = path.join(__dirname, "emulators");
const installCommand = `node ${path.join(__dirname, "dosbox-x.js")} --install`;

function fail(message) {
  console.error(`dosbox-x.js: ${message}`);
  process.exit(1);
}

// The npm prefix the package is installed into, and the folders where the
// package itself may be found, in order.
const prefix = process.env.EMULATORS_PACKAGE || kToolsFolder;
const candidates = [path.join(prefix, "node_modules", "emulators"), prefix];

// npm ci into the prefix, from the committed manifest and lock file; nothing
// is done when the prefix already holds exactly that install.
function install() {
  fs.mkdirSync(prefix, { recursive: true });
  const same = (name) => {
    const installed = path.join(prefix, name);
    return fs.existsSync(installed) &&
           fs.readFileSync(installed).equals(fs.readFileSync(path.join(kLockFolder, name)));
  };
  const entry = path.join(candidates[0], "dist", "emulators.js");
  if (same("package.json") && same("package-lock.json") && fs.existsSync(entry)) return;
  for (const name of ["package.json", "package-lock.json"])
    fs.copyFileSync(path.join(kLockFolder, name), path.join(prefix, name));
  const npm = require("child_process").spawnSync(
    "npm", ["ci", "--no-audit", "--no-fund", "--prefix", prefix], { stdio: "inherit" });
  if (npm.error) fail(`npm could not be started (${npm.error.message}; Debian: npm)`);
  if (npm.status !== 0) fail(`npm ci in ${prefix} ended with status ${npm.status}`);
}

if (process.argv[2] === "--install") {
  install();
  process.exit(0);
}

// A failure of the runner itself, told with its message alone.
class RunnerError extends Error {}

// The folder of the installed package, or undefined.
const findPackage = () => candidates.find((d) => fs.existsSync(path.join(d, "dist", "emulators.js")));
const notInstalled = () =>
  `the npm package emulators is not in ${candidates[0]}` +
  (process.env.EMULATORS_PACKAGE ? ` nor in ${prefix}` : "") +
  `; install it with: ${process.env.EMULATORS_PACKAGE ? `EMULATORS_PACKAGE=${prefix} ` : ""}` +
  installCommand +
  (process.env.EMULATORS_PACKAGE ? "" : " (or set EMULATORS_PACKAGE to its folder)");

if (process.argv[2] === "--missing") {
  if (!findPackage()) {
    console.log(notInstalled());
    process.exit(1);
  }
  process.exit(0);
}

// The package, loaded at the first session.
let emulators = null;
function loadEmulators() {
  if (emulators) return emulators;
  const packageDir = findPackage();
  if (!packageDir) throw new RunnerError(notInstalled());
  require(path.join(packageDir, "dist", "emulators.js"));
  emulators = globalThis.emulators;
  emulators.pathPrefix = path.join(packageDir, "dist") + "/";
  return emulators;
}

const kDone = "LMREPORT-RUNNER-DONE";
const settings = fs.readFileSync(path.join(__dirname, "dosbox-x.conf"), "utf8");

// One session: the autoexec lines of AUTOEXEC-FILE, host folders named in
// them relative to CWD, at most SECONDS.
async function session(seconds, autoexecFile, cwd) {
  const emulators = loadEmulators();

  // The drives: letter, host folder, and the mount line with the folder made
  // the in-memory folder of the same letter. A disk image of an "imgmount X
  // "PATH"" line is copied in as IMAGES/X.IMG and mounted from there.
  const drives = [];
  const images = [];
  const lines = fs.readFileSync(path.resolve(cwd, autoexecFile), "utf8").split("\n").map((line) => {
    const image = line.match(/^imgmount ([a-zA-Z]) "([^"]+)"(.*)$/);
    if (image) {
      const letter = image[1].toUpperCase();
      images.push({ name: `IMAGES/${letter}.IMG`, host: path.resolve(cwd, image[2]) });
      return `imgmount ${letter} IMAGES/${letter}.IMG${image[3]}`;
    }
    const m = line.match(/^mount ([a-zA-Z]) "([^"]+)"(.*)$/);
    if (!m) return line;
    const letter = m[1].toUpperCase();
    drives.push({ letter, host: path.resolve(cwd, m[2]) });
    return `mount ${letter} ${letter}${m[3]}`;
  });
  // DOS waits at a PAUSE until the runner has made the folders and set the
  // files' times (below), which it can do only once the emulator has started.
  const conf = `${settings}\n[autoexec]\npause\n${lines.join("\n")}\necho ${kDone}\n`;

  function walk(folder, relative, files, folders) {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const full = path.join(folder, entry.name);
      const rel = relative ? `${relative}/${entry.name}` : entry.name;
      if (entry.isDirectory()) {
        folders.push(rel);
        walk(full, rel, files, folders);
      } else if (entry.isFile()) {
        files.push({ rel, full, mtime: fs.statSync(full).mtimeMs });
      }
    }
  }

  const init = [];
  const copies = [];
  for (const drive of drives) {
    const files = [];
    const folders = [];
    walk(drive.host, "", files, folders);
    drive.folders = folders;
    for (const f of files) {
      const name = `${drive.letter}/${f.rel}`;
      init.push({ path: name, contents: new Uint8Array(fs.readFileSync(f.full)) });
      copies.push({ name, mtime: f.mtime, drive, rel: f.rel });
    }
    if (files.length === 0) init.push({ path: `${drive.letter}/.runner`, contents: new Uint8Array(0) });
  }
  for (const image of images)
    init.push({ path: image.name, contents: new Uint8Array(fs.readFileSync(image.host)) });
  init.push({ dosboxConf: conf, jsdosConf: { version: "8" } });
  const ci = await emulators.dosboxXNode(init);
  // Before DOS runs anything: the folders, and the files' times; then the
  // key (Enter) that ends the PAUSE.
  const FS = ci.transport.module.FS;
  for (const drive of drives)
    for (const folder of drive.folders) FS.mkdirTree(`${drive.letter}/${folder}`);
  for (const c of copies) FS.utime(c.name, c.mtime, c.mtime);
  const kEnterKey = 257;
  ci.simulateKeyPress(kEnterKey);

  // The run has ended at a whole line of kDone. Only the line being printed
  // is kept: a batch prints hundreds of kilobytes, and looking through all of
  // it at each of its thousands of pieces cost as much as the batch itself.
  let line = "";
  await new Promise((resolve) => {
    const timer = setTimeout(resolve, Number(seconds) * 1000);
    ci.events().onStdout((text) => {
      if (process.env.DOSBOX_X_ECHO) process.stderr.write(text);
      const lines = (line + text).split("\n");
      line = lines.pop();
      if (lines.some((l) => l === kDone || l === `${kDone}\r`)) {
        clearTimeout(timer);
        resolve();
      }
    });
  });

  // What the run made or changed goes back to the host folders.
  const known = new Map(copies.map((c) => [c.name, c]));
  function copyBack(drive, relative) {
    const folder = relative ? `${drive.letter}/${relative}` : drive.letter;
    for (const name of FS.readdir(folder)) {
      if (name === "." || name === ".." || (!relative && name === ".runner")) continue;
      const rel = relative ? `${relative}/${name}` : name;
      const inside = `${drive.letter}/${rel}`;
      const host = path.join(drive.host, ...rel.split("/"));
      if (FS.isDir(FS.stat(inside).mode)) {
        fs.mkdirSync(host, { recursive: true });
        copyBack(drive, rel);
        continue;
      }
      const bytes = FS.readFile(inside);
      const before = known.get(inside);
      if (before && fs.existsSync(host) && Buffer.compare(fs.readFileSync(host), bytes) === 0) continue;
      fs.writeFileSync(host, bytes);
    }
  }
  for (const drive of drives) copyBack(drive, "");
  await ci.exit();
}

function messageOf(error) {
  if (error instanceof RunnerError) return error.message;
  return error && error.stack ? error.stack : String(error);
}

// The emulator keeps DOS's clock and the files' times in the local time of
// TZ as it is when the session starts, which Node reads anew each time TZ
// is set: each session runs in its runner's.
const kOwnTimeZone = process.env.TZ;
function setTimeZone(tz) {
  if (tz === undefined) delete process.env.TZ;
  else process.env.TZ = tz;
}

// The server of --serve: sessions in the order asked, one at a time, each
// asked for on a connection of its own with a line of JSON (its seconds,
// autoexec file, folder and TZ), answered with a line of JSON (ok, or the
// failure's message) as it ends. The socket is in a folder of its own that
// only this user may enter. COMMAND runs with DOSBOX_X_SERVER set; if no
// socket can be made (a folder for temporary files too long for a socket's
// name), it runs without, each session then in a Node of its own.
function serve(command) {
  if (command.length === 0) fail("--serve needs a command to run");
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "lmreport-dosx-"));
  process.on("exit", () => fs.rmSync(folder, { recursive: true, force: true }));
  const socket = path.join(folder, "server");
  let queue = Promise.resolve();
  const server = net.createServer((connection) => {
    let request = "";
    connection.setEncoding("utf8");
    connection.on("error", () => {});
    connection.on("data", (text) => {
      if (request.endsWith("\n")) return;
      request += text;
      if (!request.endsWith("\n")) return;
      queue = queue.then(async () => {
        let answer;
        try {
          const { seconds, autoexec, cwd, tz } = JSON.parse(request);
          setTimeZone(tz);
          await session(seconds, autoexec, cwd);
          answer = { ok: true };
        } catch (error) {
          answer = { ok: false, message: messageOf(error) };
        }
        setTimeZone(kOwnTimeZone);
        if (!connection.destroyed) connection.end(`${JSON.stringify(answer)}\n`);
      });
    });
  });
  let child = null;
  const run = (env) => {
    child = require("child_process").spawn(command[0], command.slice(1), { stdio: "inherit", env });
    child.on("error", (error) => fail(`${command[0]} could not be started (${error.message})`));
    // COMMAND ended by a signal ends the server with 128 and its number, as
    // a shell tells it: Node ignores some signals (SIGPIPE) and takes others
    // (SIGUSR1) for itself, so the signal raised again could end it with 0.
    child.on("exit", (code, signal) => {
      server.close();
      process.exit(signal ? 128 + os.constants.signals[signal] : code);
    });
  };
  // A signal to the server goes on to COMMAND, which ends, and the server
  // with it.
  for (const name of ["SIGINT", "SIGTERM", "SIGHUP"]) process.on(name, () => child && child.kill(name));
  server.on("error", () => {
    if (!child) run(process.env);
  });
  // A socket's name holds at most 107 bytes, and a longer one would be cut
  // short, not refused.
  if (Buffer.byteLength(socket) > 100) run(process.env);
  else server.listen(socket, () => run({ ...process.env, DOSBOX_X_SERVER: socket }));
}

// A session asked of the server that DOSBOX_X_SERVER names; its answer is
// this runner's, as if it had run the session itself.
function ask(seconds, autoexecFile) {
  const server = process.env.DOSBOX_X_SERVER;
  const connection = net.createConnection(server);
  let answer = "";
  connection.setEncoding("utf8");
  connection.on("connect", () => {
    const request = { seconds, autoexec: autoexecFile, cwd: process.cwd(), tz: process.env.TZ };
    connection.write(`${JSON.stringify(request)}\n`);
  });
  connection.on("data", (text) => { answer += text; });
  connection.on("error", (error) => fail(`the DOSBox-X server ${server} did not answer (${error.message})`));
  connection.on("end", () => {
    let result;
    try {
      result = JSON.parse(answer);
    } catch (error) {
      fail(`the DOSBox-X server ${server} ended without an answer`);
    }
    if (!result.ok) fail(result.message);
    process.exit(0);
  });
}

if (process.argv[2] === "--serve") {
  serve(process.argv.slice(process.argv[3] === "--" ? 4 : 3));
} else if (process.env.DOSBOX_X_SERVER) {
  ask(process.argv[2], process.argv[3]);
} else {
  session(process.argv[2], process.argv[3], process.cwd())
    .then(() => process.exit(0), (error) => fail(messageOf(error)));
}
