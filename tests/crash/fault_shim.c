// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// Preloaded into the crash driver: counts the file calls a save makes once
// the driver arms it, and at call number ESP_FAULT_AT does what
// ESP_FAULT_KIND says instead: "kill" (SIGKILL, no clean-up at all),
// "enospc" or "eio" (the call fails with that error and changes nothing;
// a close still closes, as Linux's does).

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// KILL is also what an unset or unknown ESP_FAULT_KIND comes to.
enum kind { KILL, NO_SPACE, IO_ERROR };

// This state has no lock, so the numbering of the calls is repeatable only while a single thread
// makes them.
static int armed;
static long calls;
static long faultAt;
static enum kind faultKind;

// The driver finds this and the disarming function by name with dlsym, so neither may be renamed
// or made static without changing the driver as well.
void esp_fault_arm(void)
{
    const char* at = getenv("ESP_FAULT_AT");
    const char* kind = getenv("ESP_FAULT_KIND");
    // Calls are numbered from 1, so 0 matches none: without ESP_FAULT_AT the run goes through
    // untouched and only counts.
    faultAt = at ? atol(at) : 0;
    faultKind = KILL;
    if (kind && strcmp(kind, "enospc") == 0) {
        faultKind = NO_SPACE;
    } else if (kind && strcmp(kind, "eio") == 0) {
        faultKind = IO_ERROR;
    }
    // The count starts afresh before arming, so that call 1 is the first one of the save, not one
    // of its preparation.
    calls = 0;
    armed = 1;
}

// The total includes the call that was made to fail. From a run without a fault it gives the range
// of numbers worth trying.
long esp_fault_disarm(void)
{
    armed = 0;
    return calls;
}

// Nonzero where this call is to fail, errno set.
static int injected(void)
{
    // Calls made while disarmed are not counted, as the increment is then skipped. The test is for
    // equality, so one call fails and no more: with 3, calls 1 and 2 go through, the third fails,
    // and the fourth, perhaps part of the clean-up, works again.
    if (!armed || ++calls != faultAt) {
        return 0;
    }
    switch (faultKind) {
    case KILL:
        // SIGKILL cannot be caught, so no exit handler runs and no buffer is flushed. The _exit
        // below keeps control from ever going on into the next case; 137 is 128 + 9, a shell's
        // status for that signal.
        kill(getpid(), SIGKILL);
        _exit(137);
    case NO_SPACE:
        errno = ENOSPC;
        return 1;
    case IO_ERROR:
        errno = EIO;
        return 1;
    }
    return 0;
}

// RTLD_NEXT looks past this library for the definition the program would otherwise have used;
// calling the function by its plain name in a wrapper would call the wrapper again.
#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

// The pattern of the wrappers: on a fault, return -1 with errno set before the real function is
// reached. Every descriptor counts, standard output too, which is why the driver prints only after
// disarming.
ssize_t write(int fd, const void* buffer, size_t count)
{
    if (injected()) {
        return -1;
    }
    return NEXT(write)(fd, buffer, count);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    if (injected()) {
        return -1;
    }
    return NEXT(pwrite)(fd, buffer, count, offset);
}

// The 64-bit names are symbols of their own; a library calling one would pass by the shim
// uncounted if only the plain name were wrapped.
ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset)
{
    if (injected()) {
        return -1;
    }
    return NEXT(pwrite64)(fd, buffer, count, offset);
}

int fsync(int fd)
{
    if (injected()) {
        return -1;
    }
    return NEXT(fsync)(fd);
}

int fdatasync(int fd)
{
    if (injected()) {
        return -1;
    }
    return NEXT(fdatasync)(fd);
}

int rename(const char* from, const char* to)
{
    if (injected()) {
        return -1;
    }
    return NEXT(rename)(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (injected()) {
        return -1;
    }
    return NEXT(renameat)(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)
{
    if (injected()) {
        return -1;
    }
    return NEXT(renameat2)(fromFolder, from, toFolder, to, flags);
}

int link(const char* from, const char* to)
{
    if (injected()) {
        return -1;
    }
    return NEXT(link)(from, to);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    if (injected()) {
        return -1;
    }
    return NEXT(linkat)(fromFolder, from, toFolder, to, flags);
}

int unlink(const char* path)
{
    if (injected()) {
        return -1;
    }
    return NEXT(unlink)(path);
}

int unlinkat(int folder, const char* path, int flags)
{
    if (injected()) {
        return -1;
    }
    return NEXT(unlinkat)(folder, path, flags);
}

int mkdir(const char* path, mode_t mode)
{
    if (injected()) {
        return -1;
    }
    return NEXT(mkdir)(path, mode);
}

int rmdir(const char* path)
{
    if (injected()) {
        return -1;
    }
    return NEXT(rmdir)(path);
}

int ftruncate(int fd, off_t length)
{
    if (injected()) {
        return -1;
    }
    return NEXT(ftruncate)(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    if (injected()) {
        return -1;
    }
    return NEXT(ftruncate64)(fd, length);
}

int fallocate(int fd, int mode, off_t offset, off_t length)
{
    if (injected()) {
        return -1;
    }
    return NEXT(fallocate)(fd, mode, offset, length);
}

int fallocate64(int fd, int mode, off64_t offset, off64_t length)
{
    if (injected()) {
        return -1;
    }
    return NEXT(fallocate64)(fd, mode, offset, length);
}

// The mode is there only where the flags may create a file.
static mode_t modeOf(int flags, va_list arguments)
{
    // O_TMPFILE includes the bit of O_DIRECTORY, so it is compared whole: a plain test for any
    // shared bit would be true for opening a folder, and va_arg would then read an argument that
    // was never passed.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (injected()) {
        return -1;
    }
    // The mode is passed on in any case; it is 0 where the caller gave none, and open ignores it
    // there.
    return NEXT(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (injected()) {
        return -1;
    }
    return NEXT(open64)(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (injected()) {
        return -1;
    }
    return NEXT(openat)(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (injected()) {
        return -1;
    }
    return NEXT(openat64)(folder, path, flags, mode);
}

int close(int fd)
{
    const int fault = injected();
    // Kept now because the real close may overwrite errno; the caller must see the injected error,
    // not that of the close.
    const int error = errno;
    const int result = NEXT(close)(fd);
    if (fault) {
        errno = error;
        return -1;
    }
    return result;
}
