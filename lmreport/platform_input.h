// The input side of platform.h, shared by the platform layers: the layer's
// open hands over the handle's raw operations and a buffer, and platform_read
// and the seeks go through one read-ahead over that buffer, or straight to
// the system for a file that must be read as it comes (a FIFO, a device).
#ifndef LMREPORT_PLATFORM_INPUT_H
#define LMREPORT_PLATFORM_INPUT_H

#include "read_ahead.h"

// Called by the layer's open with the handle just opened, at position 0.
// buffer (capacity bytes) is where it is read ahead, or null when it may not
// be.
void platform_input_open(int handle, const RawFile* raw, unsigned char* buffer, unsigned capacity);

// Called by the layer's close before the handle is closed.
void platform_input_close(int handle);

#endif
