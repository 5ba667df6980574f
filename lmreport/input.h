// The open load module and the exact reader that the header and the code
// section table are read through.
#ifndef LMREPORT_INPUT_H
#define LMREPORT_INPUT_H

extern int input_handle;  // -1 until the open succeeds

// Reads exactly count bytes (0 to 65535) from the current position of the
// input into buffer. Returns 0, or 1 after printing the input error line.
int read_input(unsigned char* buffer, unsigned count);

#endif
