// The Windows implementation of lmreport's system services.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "command_line.h"
#include "platform.h"
#include "wtf8.h"

namespace {

int input = -1;  // the open input's descriptor

bool is_disk_file(int handle) {
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    return h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK;
}

// A disk file is read ahead 64 KiB at a time, as on POSIX.
unsigned char read_ahead_buffer[65536];

}  // namespace

// Windows users and their batch files know the DOS rule: only "\\" and ":"
// end a component.
const char* platform_path_separators() {
    return "\\:";
}

// The system itself opens "NAME." as NAME.
bool platform_tries_bare_name() {
    return false;
}

// The report prints names as UTF-8 (WTF-8 where a name holds a lone
// surrogate), on either stream: a console shows them so while the run lasts.
// The command line comes as wide characters, so that every name the file
// system holds reaches the open exactly; the C library's own words would be
// in the ANSI code page, with look-alikes for the characters it lacks.
void platform_prepare_process(int* argc, char*** argv) {
    prepare_windows_process(argc, argv, Utf8Console::kAnyStream);
}

int platform_open_input(const char* name, ReadAheadRoom* room) {
    // The name is WTF-8, as the words are: converted back unit for unit, lone
    // surrogates and all, it is the name given. One that is not WTF-8 opens
    // nothing.
    static wchar_t wide_name[kPathCapacity];
    if (units_of_wtf8(name, wide_name, kPathCapacity) < 0) return -1;
    int fd = _wopen(wide_name, _O_RDONLY | _O_BINARY);
    if (fd < 0) return -1;
    input = fd;
    room->buffer = is_disk_file(fd) ? read_ahead_buffer : nullptr;
    room->capacity = sizeof read_ahead_buffer;
    return 0;
}

void platform_close_input() {
    _close(input);
    input = -1;
}

long platform_read(unsigned char* buffer, unsigned count) {
    unsigned done = 0;
    while (done < count) {
        int got = _read(input, buffer + done, count - done);
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<unsigned>(got);
    }
    return static_cast<long>(done);
}

long platform_refill(unsigned char* buffer, unsigned count) {
    int got = _read(input, buffer, count);
    return got < 0 ? -1 : got;
}

// Only a disk file can be positioned: a pipe or a device fails here, whatever
// the C library's seek would answer for it.
int64_t platform_seek(int64_t offset, bool from_start) {
    if (!is_disk_file(input)) return -1;
    __int64 position = _lseeki64(input, offset, from_start ? SEEK_SET : SEEK_CUR);
    return position < 0 ? -1 : static_cast<int64_t>(position);
}

// The file is read whole, holes and all.
int64_t platform_find_data(int64_t, int64_t*) {
    return -1;
}

int64_t platform_input_size() {
    if (!is_disk_file(input)) return -1;
    LARGE_INTEGER size;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(input));
    return GetFileSizeEx(h, &size) ? static_cast<int64_t>(size.QuadPart) : -1;
}

namespace {

// The first and last year of the zone's rules by year, where the system
// tells them (Windows 8 and later; Wine).
bool zone_years(const DYNAMIC_TIME_ZONE_INFORMATION& zone, DWORD* first, DWORD* last) {
    using Years = DWORD(WINAPI*)(const DYNAMIC_TIME_ZONE_INFORMATION*, DWORD*, DWORD*);
    HMODULE kernelbase = GetModuleHandleW(L"kernelbase.dll");
    FARPROC found = kernelbase
                        ? GetProcAddress(kernelbase, "GetDynamicTimeZoneInformationEffectiveYears")
                        : nullptr;
    if (found == nullptr) return false;
    Years years;
    memcpy(&years, &found, sizeof years);
    return years(&zone, first, last) == ERROR_SUCCESS;
}

// The local time of a moment by the daylight rule of its own year, where the
// system keeps the zone's rules by year; a year outside those the zone lists
// takes the nearest listed year's, as Windows itself does (Wine would take
// the present rule). Where it keeps none, or daylight saving time is set to
// be ignored, the system's present rule, as it stands.
bool local_time_of(const SYSTEMTIME& universal, SYSTEMTIME* local) {
    DYNAMIC_TIME_ZONE_INFORMATION zone;
    if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID ||
        zone.DynamicDaylightTimeDisabled)
        return SystemTimeToTzSpecificLocalTime(nullptr, &universal, local);
    DWORD first = 0;
    DWORD last = 0;
    bool listed = zone_years(zone, &first, &last);
    // The year is the local time's: where the moment's year ends or begins
    // between the two times, the rule of the year it gives is taken again.
    USHORT year = universal.wYear;
    for (int pass = 0; pass < 2; pass++) {
        USHORT rule_year = year;
        if (listed && rule_year < first) rule_year = static_cast<USHORT>(first);
        if (listed && rule_year > last) rule_year = static_cast<USHORT>(last);
        TIME_ZONE_INFORMATION rule;
        if (!GetTimeZoneInformationForYear(rule_year, &zone, &rule))
            return SystemTimeToTzSpecificLocalTime(nullptr, &universal, local);
        if (!SystemTimeToTzSpecificLocalTime(&rule, &universal, local)) return false;
        if (local->wYear == year) break;
        year = local->wYear;
    }
    return true;
}

}  // namespace

void platform_input_stamp(uint16_t* date, uint16_t* time) {
    *date = 0;
    *time = 0;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(input));
    FILETIME written;
    SYSTEMTIME universal;
    SYSTEMTIME local;
    FILETIME local_time;
    WORD packed_date;
    WORD packed_time;
    // A year the date word cannot hold stays 0: the conversion's own check
    // is not relied on, since some implementations pack 2108 as 1980.
    if (h == INVALID_HANDLE_VALUE || !GetFileTime(h, nullptr, nullptr, &written) ||
        !FileTimeToSystemTime(&written, &universal) || !local_time_of(universal, &local) ||
        local.wYear < 1980 || local.wYear > 2107 || !SystemTimeToFileTime(&local, &local_time) ||
        !FileTimeToDosDateTime(&local_time, &packed_date, &packed_time))
        return;
    *date = packed_date;
    *time = packed_time;
}

namespace {

HANDLE stream_handle(int stream) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(stream));
}

}  // namespace

bool platform_is_device(int stream, bool* is_device, int* error_code) {
    HANDLE h = stream_handle(stream);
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

// A console answers GetConsoleMode; NUL and other devices do not.
bool platform_is_terminal(int stream) {
    DWORD mode = 0;
    return GetConsoleMode(stream_handle(stream), &mode) != 0;
}

namespace {

// The volume and file identity of a handle, from the 128-bit identity where
// the system gives one (Windows 8 and later; Wine for pipes as well), else
// from the classic volume and file index. False when neither answers.
bool file_identity(HANDLE h, unsigned char (&identity)[24]) {
    memset(identity, 0, sizeof identity);
    FILE_ID_INFO id;
    if (GetFileInformationByHandleEx(h, FileIdInfo, &id, sizeof id)) {
        memcpy(identity, &id.VolumeSerialNumber, 8);
        memcpy(identity + 8, &id.FileId, 16);
    } else {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(h, &info)) return false;
        memcpy(identity, &info.dwVolumeSerialNumber, 4);
        memcpy(identity + 8, &info.nFileIndexHigh, 4);
        memcpy(identity + 12, &info.nFileIndexLow, 4);
    }
    for (unsigned char byte : identity)
        if (byte != 0) return true;
    return false;  // an identity of zeros tells nothing
}

}  // namespace

// Two handles are one file when they have one volume and file identity; where
// the system gives none (a pipe, on some versions), it compares the objects
// (CompareObjectHandles, Windows 10 and later).
bool platform_same_file() {
    HANDLE first = stream_handle(kStandardOutput);
    HANDLE second = stream_handle(kStandardError);
    if (first == INVALID_HANDLE_VALUE || second == INVALID_HANDLE_VALUE) return false;
    if (GetFileType(first) != GetFileType(second)) return false;
    unsigned char one[24];
    unsigned char other[24];
    if (file_identity(first, one) && file_identity(second, other))
        return memcmp(one, other, sizeof one) == 0;
    using Compare = BOOL(WINAPI*)(HANDLE, HANDLE);
    HMODULE kernelbase = GetModuleHandleW(L"kernelbase.dll");
    FARPROC found = kernelbase ? GetProcAddress(kernelbase, "CompareObjectHandles") : nullptr;
    if (found == nullptr) return false;
    Compare compare;
    memcpy(&compare, &found, sizeof compare);
    return compare(first, second) != FALSE;
}

char* platform_output_buffer(unsigned* capacity) {
    static char buffer[kOutputBufferSize];
    *capacity = sizeof buffer;
    return buffer;
}
