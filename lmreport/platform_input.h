// The input side of platform.h for the layers that read ahead: the layer's
// open hands over the handle's raw operations, and platform_read and the
// seeks go through one read-ahead, or straight to the system for a file that
// must be read as it comes (a FIFO, a device).
#ifndef LMREPORT_PLATFORM_INPUT_H
#define LMREPORT_PLATFORM_INPUT_H

#include "read_ahead.h"

// Called by the layer's open with the handle just opened, at position 0.
// read_ahead says whether it may be read ahead.
void platform_input_open(int handle, const RawFile* raw, bool read_ahead);

// Called by the layer's close before the handle is closed.
void platform_input_close(int handle);

#endif
