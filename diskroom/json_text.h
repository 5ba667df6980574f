// JSON strings for diskroom's --json document.
#ifndef DISKROOM_JSON_TEXT_H
#define DISKROOM_JSON_TEXT_H

#include <cstdio>

// Writes text as a JSON string, quotes included: valid UTF-8 passes as it
// stands; each byte that is not part of a valid UTF-8 sequence becomes the
// character of the same code point (0xE9 becomes U+00E9), so the output is
// always valid UTF-8 and a script gets the bytes back; quotes, backslashes
// and control bytes take JSON's escapes.
void put_json_string(FILE* out, const char* text);

#endif
