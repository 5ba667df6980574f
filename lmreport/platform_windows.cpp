// The Windows implementation of lmreport's system services.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform.h"
#include "platform_input.h"

namespace {

bool is_disk_file(int handle) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    return h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK;
}

long raw_read(int handle, unsigned char* buffer, unsigned count) {
    unsigned done = 0;
    while (done < count) {
        int got = _read(handle, buffer + done, count - done);
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<unsigned>(got);
    }
    return static_cast<long>(done);
}

long raw_refill(int handle, unsigned char* buffer, unsigned count) {
    int got = _read(handle, buffer, count);
    return got < 0 ? -1 : got;
}

// Only a disk file can be positioned: a pipe or a device fails here, whatever
// the C library's seek would answer for it.
long raw_seek(int handle, long offset, bool from_start) {
    if (!is_disk_file(handle)) return -1;
    __int64 position = _lseeki64(handle, offset, from_start ? SEEK_SET : SEEK_CUR);
    return position < 0 || position > 0x7FFFFFFF ? -1 : static_cast<long>(position);
}

const RawFile kRawFile = {raw_read, raw_refill, raw_seek};

}  // namespace

// Windows users and their batch files know the DOS rule: only "\\" and ":"
// end a component.
const char* platform_path_separators() {
    return "\\:";
}

// Windows has no signal for a closed pipe: a write to it simply fails.
void platform_prepare_process() {}

int platform_open_input(const char* name) {
    int fd = _open(name, _O_RDONLY | _O_BINARY);
    if (fd < 0) return -1;
    platform_input_open(fd, &kRawFile, is_disk_file(fd));
    return fd;
}

void platform_close(int handle) {
    platform_input_close(handle);
    _close(handle);
}

void file_stamp(int handle, uint16_t* date, uint16_t* time) {
    *date = 0;
    *time = 0;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    FILETIME written;
    SYSTEMTIME universal;
    SYSTEMTIME local;
    FILETIME local_time;
    WORD packed_date;
    WORD packed_time;
    // The local time of the moment itself, with the daylight rule of that date.
    if (h == INVALID_HANDLE_VALUE || !GetFileTime(h, nullptr, nullptr, &written) ||
        !FileTimeToSystemTime(&written, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local) ||
        !SystemTimeToFileTime(&local, &local_time) ||
        !FileTimeToDosDateTime(&local_time, &packed_date, &packed_time))
        return;
    *date = packed_date;
    *time = packed_time;
}

bool platform_is_device(FILE* stream, bool* is_device, int* error_code) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (h == INVALID_HANDLE_VALUE || h == nullptr) {
        *error_code = ERROR_INVALID_HANDLE;
        return false;
    }
    SetLastError(NO_ERROR);
    DWORD type = GetFileType(h);
    DWORD error = GetLastError();
    if (type == FILE_TYPE_UNKNOWN && error != NO_ERROR) {
        *error_code = static_cast<int>(error & 0xFF);
        return false;
    }
    *is_device = type == FILE_TYPE_CHAR;
    return true;
}

// A disk file is known by its volume and file index. For two pipes, or two
// handles of any other kind, the system compares the objects where it can
// (CompareObjectHandles, Windows 10 and later).
bool platform_same_file(FILE* a, FILE* b) {
    HANDLE first = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(a)));
    HANDLE second = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(b)));
    if (first == INVALID_HANDLE_VALUE || second == INVALID_HANDLE_VALUE) return false;
    DWORD type = GetFileType(first);
    if (type != GetFileType(second)) return false;
    if (type == FILE_TYPE_DISK) {
        BY_HANDLE_FILE_INFORMATION one;
        BY_HANDLE_FILE_INFORMATION other;
        return GetFileInformationByHandle(first, &one) &&
               GetFileInformationByHandle(second, &other) &&
               one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
               one.nFileIndexHigh == other.nFileIndexHigh &&
               one.nFileIndexLow == other.nFileIndexLow;
    }
    using Compare = BOOL(WINAPI*)(HANDLE, HANDLE);
    HMODULE kernelbase = GetModuleHandleW(L"kernelbase.dll");
    FARPROC found = kernelbase ? GetProcAddress(kernelbase, "CompareObjectHandles") : nullptr;
    if (found == nullptr) return false;
    Compare compare;
    memcpy(&compare, &found, sizeof compare);
    return compare(first, second) != FALSE;
}

void platform_buffer_output(FILE* stream) {
    static char buffer[65536];
    setvbuf(stream, buffer, _IOFBF, sizeof buffer);
}
