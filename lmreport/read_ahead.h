// Read-ahead for a disk file: reads are served from one large buffer, refilled
// by one system read, and seeks inside the buffer cost no system call. Reads
// and seeks keep the results exact reads and seeks would give, errors
// included. Used by the POSIX and Windows layers for regular files only.
#ifndef LMREPORT_READ_AHEAD_H
#define LMREPORT_READ_AHEAD_H

// What the platform layer supplies: an exact read (retrying until all bytes
// have come or the file ends; -1 on a system error) and a seek from the start
// or from the current position (the new position, or -1).
long raw_read(int handle, unsigned char* buffer, unsigned count);
// One system read of at most count bytes: 0 only at the end of the file.
long raw_refill(int handle, unsigned char* buffer, unsigned count);
long raw_seek(int handle, long offset, bool from_start);

// Starts read-ahead on a handle just opened, positioned at 0; one handle at a
// time. read_ahead_detach ends it when the handle is closed.
void read_ahead_attach(int handle);
void read_ahead_detach(int handle);

// As raw_read and raw_seek, for any handle: those without read-ahead go
// straight to the system.
long read_ahead_read(int handle, unsigned char* buffer, unsigned count);
long read_ahead_seek(int handle, long offset, bool from_start);

#endif
