// Names of the document as the page shows them, in the page and in its
// workers alike.
import { displayText } from "./lmreport.mjs";

const kAscii = /^[\x00-\x7f]*$/;

// A name of the document (each byte a character U+0000 to U+00FF) as the
// report shows its bytes: UTF-8 where they are, else byte by byte.
export function nameText(name) {
  if (typeof name !== "string") return name;
  // ASCII reads the same either way (most names are).
  if (kAscii.test(name)) return name;
  const bytes = new Uint8Array(name.length);
  for (let i = 0; i < name.length; i++) {
    const c = name.charCodeAt(i);
    if (c > 0xff) return name;  // not a byte string: a text of the user's
    bytes[i] = c;
  }
  return displayText(bytes);
}
