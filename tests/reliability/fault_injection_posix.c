/* Fault injection for end-to-end runs, loaded with LD_PRELOAD: makes one
 * chosen call on one chosen file misbehave, the way a failing disk, a full
 * quota, a signal or another process would, at a point that no fixture can
 * reach. Set by the environment; without QUELLOX_FAULT_CALL it only passes
 * calls on.
 *
 *   QUELLOX_FAULT_CALL    open, read, pread, fstat, ftruncate, write, pwrite,
 *                         fsync (fsync and fdatasync), close, or
 *                         tcsetattr, which counts calls on any terminal, or
 *                         rename, which counts the renames onto the path,
 *                         or dlopen, which counts the loads of a library
 *                         by that file name (errno=N: it is not found),
 *                         or statfs, which counts the looks at the file
 *                         system of the path (fstype=N: the call is made,
 *                         and its answer names file system type N)
 *   QUELLOX_FAULT_PATH    the end of the file's path, e.g. "/users.cnf";
 *                         only calls on that file count
 *   QUELLOX_FAULT_NTH     which of those calls (from 1) misbehaves
 *   QUELLOX_FAULT_EFFECT  errno=N     fails with errno N, the call not made
 *                         eintr       fails with EINTR once
 *                         short       passes on half the byte count (read, pread, write)
 *                         nothing     returns 0, nothing done (read, pread, write)
 *                         signal=N    raises signal N, then makes the call
 *                         signal-after=N  makes the call, then raises signal N
 *                         truncate=N  cuts the file to N bytes, then makes the call
 *                         append=P    appends the bytes of file P, then makes the call
 *                         overwrite=P cuts the file to nothing and writes the bytes of
 *                                     file P into it, as "cat P > file" would, then
 *                                     makes the call
 *                         rename=P    renames file P over the file's name, as
 *                                     "mv P file" would, then makes the call
 *   QUELLOX_FAULT_LOG     a file that gets one line per write or pwrite on
 *                         the file: the number of bytes that it took
 *
 * Heap allocations made after start (once this library is set up: malloc,
 * calloc, realloc, posix_memalign, aligned_alloc, memalign) are calls too:
 *
 *   QUELLOX_FAULT_CALL    malloc, for any of them, on no file
 *   QUELLOX_FAULT_EFFECT  errno=N: the allocation fails with errno N
 *   QUELLOX_ALLOCATION_LOG  a file that gets one line per allocation
 */
/* Both names of each file call are defined here by hand, the plain one and
 * the one with 64-bit offsets (and times) that large-file builds call, so
 * the plain names must keep their own meaning in this file. */
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/vfs.h>
#include <termios.h>
#include <unistd.h>

enum { kMaxDescriptors = 1024, kMaxPath = 4096, kCopyChunk = 4096 };

/* glibc's own allocator, which needs no lookup: dlsym itself allocates. */
extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* block, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

static int started;
static int watched[kMaxDescriptors];
static char watchedPath[kMaxPath];
static long callsSeen;

static int (*realOpen)(const char*, int, ...);
static int (*realOpenat)(int, const char*, int, ...);
static ssize_t (*realRead)(int, void*, size_t);
static ssize_t (*realPread)(int, void*, size_t, off_t);
static ssize_t (*realPread64)(int, void*, size_t, off64_t);
static int (*realFstat)(int, struct stat*);
static int (*realFstat64)(int, struct stat64*);
static int (*realFstatTime64)(int, void*);
static int (*realFtruncate)(int, off_t);
static int (*realFtruncate64)(int, off64_t);
static ssize_t (*realWrite)(int, const void*, size_t);
static int (*realClose)(int);
static int (*realTcsetattr)(int, int, const struct termios*);
static int (*realRename)(const char*, const char*);
static void* (*realDlopen)(const char*, int);
static ssize_t (*realPwrite)(int, const void*, size_t, off_t);
static ssize_t (*realPwrite64)(int, const void*, size_t, off64_t);
static int (*realFsync)(int);
static int (*realFdatasync)(int);
static int (*realStatfs)(const char*, struct statfs*);
static int (*realStatfs64)(const char*, struct statfs64*);

static void* nextSymbol(const char* name) {
  void* symbol = dlsym(RTLD_NEXT, name);
  if (symbol == NULL) {
    abort();
  }
  return symbol;
}

__attribute__((constructor)) static void findRealCalls(void) {
  realOpen = (int (*)(const char*, int, ...))nextSymbol("open");
  realOpenat = (int (*)(int, const char*, int, ...))nextSymbol("openat");
  realRead = (ssize_t(*)(int, void*, size_t))nextSymbol("read");
  realPread = (ssize_t(*)(int, void*, size_t, off_t))nextSymbol("pread");
  realPread64 = (ssize_t(*)(int, void*, size_t, off64_t))nextSymbol("pread64");
  realFstat = (int (*)(int, struct stat*))nextSymbol("fstat");
  realFstat64 = (int (*)(int, struct stat64*))nextSymbol("fstat64");
  /* Only a 32-bit C library with 64-bit times has it (see below). */
  realFstatTime64 = (int (*)(int, void*))dlsym(RTLD_NEXT, "__fstat64_time64");
  realFtruncate = (int (*)(int, off_t))nextSymbol("ftruncate");
  realFtruncate64 = (int (*)(int, off64_t))nextSymbol("ftruncate64");
  realWrite = (ssize_t(*)(int, const void*, size_t))nextSymbol("write");
  realClose = (int (*)(int))nextSymbol("close");
  realTcsetattr = (int (*)(int, int, const struct termios*))nextSymbol("tcsetattr");
  realRename = (int (*)(const char*, const char*))nextSymbol("rename");
  realDlopen = (void* (*)(const char*, int))nextSymbol("dlopen");
  realPwrite = (ssize_t(*)(int, const void*, size_t, off_t))nextSymbol("pwrite");
  realPwrite64 = (ssize_t(*)(int, const void*, size_t, off64_t))nextSymbol("pwrite64");
  realFsync = (int (*)(int))nextSymbol("fsync");
  realFdatasync = (int (*)(int))nextSymbol("fdatasync");
  realStatfs = (int (*)(const char*, struct statfs*))nextSymbol("statfs");
  realStatfs64 = (int (*)(const char*, struct statfs64*))nextSymbol("statfs64");
  started = 1;
}

static const char* setting(const char* name) {
  const char* value = getenv(name);
  return value != NULL ? value : "";
}

static int endsWith(const char* text, const char* end) {
  const size_t textLength = strlen(text);
  const size_t endLength = strlen(end);
  return endLength > 0 && textLength >= endLength && strcmp(text + textLength - endLength, end) == 0;
}

static int isWatchedPath(const char* path) { return path != NULL && endsWith(path, setting("QUELLOX_FAULT_PATH")); }

static int isWatched(int descriptor) { return descriptor >= 0 && descriptor < kMaxDescriptors && watched[descriptor]; }

static void watch(int descriptor, const char* path) {
  if (descriptor >= 0 && descriptor < kMaxDescriptors) {
    watched[descriptor] = 1;
    snprintf(watchedPath, sizeof watchedPath, "%s", path);
  }
}

static const char* effectArgument(const char* effect) {
  const char* equals = strchr(effect, '=');
  return equals != NULL ? equals + 1 : "";
}

static int effectIs(const char* name) {
  const char* effect = setting("QUELLOX_FAULT_EFFECT");
  const size_t length = strlen(name);
  return strncmp(effect, name, length) == 0 && (effect[length] == '\0' || effect[length] == '=');
}

/* Whether this call on a watched file is the one to misbehave. */
static int isChosenCall(const char* call) {
  if (strcmp(setting("QUELLOX_FAULT_CALL"), call) != 0) {
    return 0;
  }
  return ++callsSeen == atol(setting("QUELLOX_FAULT_NTH"));
}

static void appendFile(const char* source) {
  const int from = realOpen(source, O_RDONLY | O_CLOEXEC | O_LARGEFILE);
  const int to = realOpen(watchedPath, O_WRONLY | O_APPEND | O_CLOEXEC | O_LARGEFILE);
  char chunk[kCopyChunk];
  ssize_t got = 0;
  while (from >= 0 && to >= 0 && (got = realRead(from, chunk, sizeof chunk)) > 0) {
    if (realWrite(to, chunk, (size_t)got) != got) {
      abort();
    }
  }
  realClose(from);
  realClose(to);
}

/* The effects that come before the real call, which then goes ahead.
 * Returns 0 when the effect is a failure instead, errno set. */
static int applyEffect(void) {
  const char* argument = effectArgument(setting("QUELLOX_FAULT_EFFECT"));
  if (effectIs("errno")) {
    errno = atoi(argument);
    return 0;
  }
  if (effectIs("eintr")) {
    errno = EINTR;
    return 0;
  }
  if (effectIs("signal")) {
    raise(atoi(argument));
  } else if (effectIs("truncate")) {
    if (truncate64(watchedPath, atol(argument)) != 0) {
      abort();
    }
  } else if (effectIs("append")) {
    appendFile(argument);
  } else if (effectIs("overwrite")) {
    if (truncate64(watchedPath, 0) != 0) {
      abort();
    }
    appendFile(argument);
  } else if (effectIs("rename")) {
    if (realRename(argument, watchedPath) != 0) {
      abort();
    }
  }
  return 1;
}

static size_t countToPassOn(size_t count) {
  if (effectIs("short")) {
    return count > 1 ? count / 2 : count;
  }
  return effectIs("nothing") ? 0 : count;
}

static void logWrite(ssize_t taken) {
  const char* log = setting("QUELLOX_FAULT_LOG");
  if (*log == '\0' || taken < 0) {
    return;
  }
  char line[32];
  const int length = snprintf(line, sizeof line, "%zd\n", taken);
  const int descriptor = realOpen(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (descriptor >= 0) {
    realWrite(descriptor, line, (size_t)length);
    realClose(descriptor);
  }
}

static int modeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, int) : 0;
}

static int openWatching(int directory, const char* path, int flags, int mode) {
  if (isWatchedPath(path) && isChosenCall("open") && !applyEffect()) {
    return -1;
  }
  const int descriptor = realOpenat(directory, path, flags, mode);
  if (isWatchedPath(path)) {
    watch(descriptor, path);
  }
  return descriptor;
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int mode = modeOf(flags, arguments);
  va_end(arguments);
  return openWatching(AT_FDCWD, path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int mode = modeOf(flags, arguments);
  va_end(arguments);
  return openWatching(directory, path, flags, mode);
}

/* The calls of both names share these; `real` makes the call itself. */
static ssize_t preadWatching(int descriptor, void* buffer, size_t count, off64_t offset,
                             ssize_t (*real)(int, void*, size_t, off64_t)) {
  if (!isWatched(descriptor) || !isChosenCall("pread")) {
    return real(descriptor, buffer, count, offset);
  }
  if (!applyEffect()) {
    return -1;
  }
  const size_t passed = countToPassOn(count);
  return passed == 0 ? 0 : real(descriptor, buffer, passed, offset);
}

static int isFailedCall(int descriptor, const char* call) {
  return isWatched(descriptor) && isChosenCall(call) && !applyEffect();
}

/* A read of a stream file, front to back. */
ssize_t read(int descriptor, void* buffer, size_t count) {
  if (!isWatched(descriptor) || !isChosenCall("read")) {
    return realRead(descriptor, buffer, count);
  }
  if (!applyEffect()) {
    return -1;
  }
  const size_t passed = countToPassOn(count);
  return passed == 0 ? 0 : realRead(descriptor, buffer, passed);
}

static ssize_t callPread(int descriptor, void* buffer, size_t count, off64_t offset) {
  return realPread(descriptor, buffer, count, (off_t)offset);
}

ssize_t pread(int descriptor, void* buffer, size_t count, off_t offset) {
  return preadWatching(descriptor, buffer, count, offset, callPread);
}

int fstat(int descriptor, struct stat* status) {
  return isFailedCall(descriptor, "fstat") ? -1 : realFstat(descriptor, status);
}

int ftruncate(int descriptor, off_t length) {
  return isFailedCall(descriptor, "ftruncate") ? -1 : realFtruncate(descriptor, length);
}

ssize_t write(int descriptor, const void* bytes, size_t count) {
  if (!isWatched(descriptor)) {
    return realWrite(descriptor, bytes, count);
  }
  ssize_t taken = 0;
  if (!isChosenCall("write")) {
    taken = realWrite(descriptor, bytes, count);
  } else if (!applyEffect()) {
    return -1;
  } else {
    const size_t passed = countToPassOn(count);
    taken = passed == 0 ? 0 : realWrite(descriptor, bytes, passed);
  }
  logWrite(taken);
  return taken;
}

int close(int descriptor) {
  if (!isWatched(descriptor)) {
    return realClose(descriptor);
  }
  watched[descriptor] = 0;
  if (isChosenCall("close") && !applyEffect()) {
    /* The descriptor is gone all the same, as on Linux after a failed close. */
    const int error = errno;
    realClose(descriptor);
    errno = error;
    return -1;
  }
  return realClose(descriptor);
}

int tcsetattr(int descriptor, int when, const struct termios* modes) {
  if (!isChosenCall("tcsetattr")) {
    return realTcsetattr(descriptor, when, modes);
  }
  if (effectIs("signal-after")) {
    const int result = realTcsetattr(descriptor, when, modes);
    raise(atoi(effectArgument(setting("QUELLOX_FAULT_EFFECT"))));
    return result;
  }
  return applyEffect() ? realTcsetattr(descriptor, when, modes) : -1;
}

/* The swap of a file written whole: the moment a signal must find the old
 * file kept or the run completed. */
int rename(const char* from, const char* to) {
  if (isWatchedPath(to) && isChosenCall("rename") && !applyEffect()) {
    return -1;
  }
  return realRename(from, to);
}

void* dlopen(const char* file, int mode) {
  if (isWatchedPath(file) && isChosenCall("dlopen") && !applyEffect()) {
    return NULL;
  }
  return realDlopen(file, mode);
}

/* The writes of a database engine, which writes at offsets; one call
 * name for both. */
static ssize_t pwriteWatching(int descriptor, const void* bytes, size_t count, off64_t offset,
                              ssize_t (*real)(int, const void*, size_t, off64_t)) {
  if (!isWatched(descriptor)) {
    return real(descriptor, bytes, count, offset);
  }
  ssize_t taken = 0;
  if (!isChosenCall("pwrite")) {
    taken = real(descriptor, bytes, count, offset);
  } else if (!applyEffect()) {
    return -1;
  } else {
    const size_t passed = countToPassOn(count);
    taken = passed == 0 ? 0 : real(descriptor, bytes, passed, offset);
  }
  logWrite(taken);
  return taken;
}

static ssize_t callPwrite(int descriptor, const void* bytes, size_t count, off64_t offset) {
  return realPwrite(descriptor, bytes, count, (off_t)offset);
}

ssize_t pwrite(int descriptor, const void* bytes, size_t count, off_t offset) {
  return pwriteWatching(descriptor, bytes, count, offset, callPwrite);
}

ssize_t pwrite64(int descriptor, const void* bytes, size_t count, off64_t offset) {
  return pwriteWatching(descriptor, bytes, count, offset, realPwrite64);
}

int fsync(int descriptor) { return isFailedCall(descriptor, "fsync") ? -1 : realFsync(descriptor); }

int fdatasync(int descriptor) { return isFailedCall(descriptor, "fsync") ? -1 : realFdatasync(descriptor); }

/* A file system as another kind: a network one, say, that no test machine mounts. */
static int isFakedFileSystem(const char* path) {
  return isWatchedPath(path) && isChosenCall("statfs") && effectIs("fstype");
}

/* Unsigned: a type such as CIFS's 0xFF534D42 is past a 32-bit long. */
static unsigned long fakedFileSystemType(void) {
  return strtoul(effectArgument(setting("QUELLOX_FAULT_EFFECT")), NULL, 0);
}

int statfs(const char* path, struct statfs* facts) {
  const int faked = isFakedFileSystem(path);
  const int result = realStatfs(path, facts);
  if (result == 0 && faked) {
    facts->f_type = fakedFileSystemType();
  }
  return result;
}

int statfs64(const char* path, struct statfs64* facts) {
  const int faked = isFakedFileSystem(path);
  const int result = realStatfs64(path, facts);
  if (result == 0 && faked) {
    facts->f_type = fakedFileSystemType();
  }
  return result;
}

static void logAllocation(void) {
  const char* log = setting("QUELLOX_ALLOCATION_LOG");
  if (*log == '\0') {
    return;
  }
  const int descriptor = realOpen(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (descriptor >= 0) {
    realWrite(descriptor, "1\n", 2);
    realClose(descriptor);
  }
}

/* Whether this allocation is to fail; errno is then set. */
static int allocationFails(void) {
  if (!started) {
    return 0;
  }
  logAllocation();
  return isChosenCall("malloc") && !applyEffect();
}

void* malloc(size_t size) { return allocationFails() ? NULL : __libc_malloc(size); }

void* calloc(size_t count, size_t size) { return allocationFails() ? NULL : __libc_calloc(count, size); }

void* realloc(void* block, size_t size) { return allocationFails() ? NULL : __libc_realloc(block, size); }

void* memalign(size_t alignment, size_t size) { return allocationFails() ? NULL : __libc_memalign(alignment, size); }

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** block, size_t alignment, size_t size) {
  if (allocationFails()) {
    return errno;
  }
  *block = __libc_memalign(alignment, size);
  return *block != NULL ? 0 : ENOMEM;
}

/* The same calls under the names that 64-bit file offsets give them, which
 * large-file builds call: on a 32-bit system they take other types and an
 * open needs O_LARGEFILE for a file past 2 GiB. */
int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int mode = modeOf(flags, arguments);
  va_end(arguments);
  return openWatching(AT_FDCWD, path, flags | O_LARGEFILE, mode);
}

int openat64(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int mode = modeOf(flags, arguments);
  va_end(arguments);
  return openWatching(directory, path, flags | O_LARGEFILE, mode);
}

ssize_t pread64(int descriptor, void* buffer, size_t count, off64_t offset) {
  return preadWatching(descriptor, buffer, count, offset, realPread64);
}

int fstat64(int descriptor, struct stat64* status) {
  return isFailedCall(descriptor, "fstat") ? -1 : realFstat64(descriptor, status);
}

/* The name that 64-bit times give fstat on a 32-bit system (glibc 2.34 and
 * later, the default of Debian 13's armhf compiler); its struct is the
 * caller's, passed on untouched. */
int __fstat64_time64(int descriptor, void* status) {
  return isFailedCall(descriptor, "fstat") ? -1 : realFstatTime64(descriptor, status);
}

int ftruncate64(int descriptor, off64_t length) {
  return isFailedCall(descriptor, "ftruncate") ? -1 : realFtruncate64(descriptor, length);
}
