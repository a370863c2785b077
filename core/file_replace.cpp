#include "core/file_replace.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links in a row as the kernel follows before it gives up with ELOOP.
constexpr int MAX_LINKS_FOLLOWED = 40;
// Fresh names tried before the temporary is given up (each one taken means a file of that
// name appeared there since the name was drawn).
constexpr int TEMPORARY_NAME_TRIES = 100;
constexpr int TEMPORARY_NAME_LETTERS = 6;
// Temporaries that can be open at once, across threads, with their removal on a signal; a
// write past that goes on without it.
constexpr int TEMPORARY_SLOTS = 16;

const int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int ENDING_SIGNAL_COUNT = static_cast<int>(sizeof ENDING_SIGNALS / sizeof ENDING_SIGNALS[0]);

// The temporaries now on the disk, read by a signal handler: `ready` once `path` is whole.
// The process that made one is kept with it, so a forked child never removes its parent's.
struct TemporarySlot {
    std::atomic<bool> taken{false};
    std::atomic<bool> ready{false};
    pid_t owner = 0;
    char path[PATH_MAX] = {};
};
TemporarySlot temporarySlots[TEMPORARY_SLOTS];

std::mutex guardLock;
int guardedWrites = 0;                        // writes under way, under guardLock
bool handlerInstalled[ENDING_SIGNAL_COUNT] = {};  // where this module put its own handler

// Only calls that are safe in a signal handler.
void removeTemporaries()
{
    const pid_t self = getpid();
    for (TemporarySlot& slot : temporarySlots)
        if (slot.ready.load() && slot.owner == self)
            unlink(slot.path);
}

extern "C" void removeTemporariesAndEnd(int signal)
{
    removeTemporaries();
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // delivered, with its default action, once this handler returns
}

// A signal that would end the program removes the temporaries first; one the program handles
// itself is left to it.
void beginGuardedWrite()
{
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(removeTemporaries); });
    std::lock_guard<std::mutex> lock(guardLock);
    if (guardedWrites++ > 0)
        return;
    for (int i = 0; i < ENDING_SIGNAL_COUNT; ++i) {
        struct sigaction current;
        if (sigaction(ENDING_SIGNALS[i], nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
            current.sa_handler != SIG_DFL)
            continue;
        struct sigaction removing = {};
        removing.sa_handler = removeTemporariesAndEnd;
        sigfillset(&removing.sa_mask);
        handlerInstalled[i] = sigaction(ENDING_SIGNALS[i], &removing, nullptr) == 0;
    }
}

void endGuardedWrite()
{
    std::lock_guard<std::mutex> lock(guardLock);
    if (--guardedWrites > 0)
        return;
    for (int i = 0; i < ENDING_SIGNAL_COUNT; ++i) {
        if (!handlerInstalled[i])
            continue;
        handlerInstalled[i] = false;
        struct sigaction current;
        // Put back only where nothing else took the signal over in the meantime.
        if (sigaction(ENDING_SIGNALS[i], nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
            current.sa_handler == removeTemporariesAndEnd)
            std::signal(ENDING_SIGNALS[i], SIG_DFL);
    }
}

// A slot index, or -1 when every slot is taken or the name is too long for one.
int holdTemporary(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < TEMPORARY_SLOTS; ++i) {
        bool free = false;
        if (!temporarySlots[i].taken.compare_exchange_strong(free, true))
            continue;
        std::memcpy(temporarySlots[i].path, path.c_str(), path.size() + 1);
        temporarySlots[i].owner = getpid();
        temporarySlots[i].ready.store(true);
        return i;
    }
    return -1;
}

void releaseTemporary(int slot)
{
    if (slot < 0)
        return;
    temporarySlots[slot].ready.store(false);
    temporarySlots[slot].taken.store(false);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The name that is written in the end: `path` with its symbolic links followed. False with the
// reason when that name cannot be written over.
bool resolveFinalName(const std::string& path, FileWriteMode mode, std::string& finalName, std::string& why)
{
    finalName = path;
    struct stat info;
    if (mode == FileWriteMode::NEW_ONLY) {
        if (::lstat(path.c_str(), &info) == 0) {
            why = std::strerror(EEXIST);
            return false;
        }
        return true;
    }
    for (int links = 0;; ++links) {
        // Nothing there (or a folder that cannot be reached: making the temporary says why).
        if (::lstat(finalName.c_str(), &info) != 0)
            return true;
        if (S_ISDIR(info.st_mode)) {
            why = "is a directory";
            return false;
        }
        if (S_ISREG(info.st_mode))
            return true;
        if (!S_ISLNK(info.st_mode)) {
            why = "is not a regular file";
            return false;
        }
        char target[PATH_MAX];
        const ssize_t length = links < MAX_LINKS_FOLLOWED ? ::readlink(finalName.c_str(), target, sizeof target) : -1;
        if (links >= MAX_LINKS_FOLLOWED || length == static_cast<ssize_t>(sizeof target)) {
            why = std::strerror(links >= MAX_LINKS_FOLLOWED ? ELOOP : ENAMETOOLONG);
            return false;
        }
        if (length < 0) {
            why = std::strerror(errno);
            return false;
        }
        const std::string next(target, static_cast<size_t>(length));
        if (next.empty()) {
            why = std::strerror(ENOENT);
            return false;
        }
        // A relative target is relative to the link's own folder.
        finalName = next[0] == '/' || finalName.find('/') == std::string::npos ? next : folderOf(finalName) + "/" + next;
    }
}

// Opens a new file of a name no file had, beside `finalName`; -1 with errno when it cannot.
int createTemporary(const std::string& finalName, std::string& temporary)
{
    static std::atomic<uint64_t> drawn{0};
    static const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < TEMPORARY_NAME_TRIES; ++attempt) {
        // splitmix64 over the time, the process and a counter: names differ across processes
        // and across the writes of one.
        uint64_t x = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (static_cast<uint64_t>(getpid()) << 40) ^ (++drawn * 0x9E3779B97F4A7C15ull);
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        x ^= x >> 31;
        std::string letters;
        for (int i = 0; i < TEMPORARY_NAME_LETTERS; ++i, x /= sizeof LETTERS - 1)
            letters += LETTERS[x % (sizeof LETTERS - 1)];
        temporary = finalName + "." + letters + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Gives the finished temporary the final name; false with errno when it cannot.
bool publish(const std::string& temporary, const std::string& finalName, FileWriteMode mode)
{
    if (mode == FileWriteMode::REPLACE)
        return std::rename(temporary.c_str(), finalName.c_str()) == 0;
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, finalName.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot rename without replacing: a second link fails all the same
    // where the name is taken.
    if (errno != EINVAL || ::link(temporary.c_str(), finalName.c_str()) != 0)
        return false;
    ::unlink(temporary.c_str());
    return true;
}

}  // namespace

bool writeWholeFile(const std::string& path, const FileWriter& write, std::string& why, FileWriteMode mode,
                    FileWriteStep* failedAt)
{
    FileWriteStep unused;
    FileWriteStep& step = failedAt ? *failedAt : unused;
    std::string finalName;
    if (!resolveFinalName(path, mode, finalName, why)) {
        step = FileWriteStep::NAME;
        return false;
    }
    beginGuardedWrite();
    std::string temporary;
    const int fd = createTemporary(finalName, temporary);
    if (fd < 0) {
        why = std::strerror(errno);
        step = FileWriteStep::CREATE;
        endGuardedWrite();
        return false;
    }
    const int slot = holdTemporary(temporary);
    bool ok = true;
    if (std::FILE* file = ::fdopen(fd, "wb")) {
        // The system's reason where a write failed (a full disk, a size limit), the writer's own
        // where it refused for a reason of its own.
        std::string own;
        errno = 0;
        ok = write(file, own);
        int failedErrno = ok ? 0 : errno;
        if (ok && (std::fflush(file) != 0 || std::ferror(file))) {
            ok = false;
            failedErrno = errno;
        }
        if (std::fclose(file) != 0 && ok) {
            ok = false;
            failedErrno = errno;
        }
        if (!ok) {
            why = failedErrno ? std::strerror(failedErrno) : !own.empty() ? own : "write error";
            step = FileWriteStep::WRITE;
        }
    } else {
        why = std::strerror(errno);
        step = FileWriteStep::CREATE;
        ::close(fd);
        ok = false;
    }
    // Checked again: a long write leaves time for something else to take the name.
    struct stat info;
    if (ok && mode == FileWriteMode::REPLACE && ::lstat(finalName.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file";
        step = FileWriteStep::NAME;
        ok = false;
    }
    if (ok && !publish(temporary, finalName, mode)) {
        why = std::strerror(errno);
        step = FileWriteStep::RENAME;
        ok = false;
    }
    if (!ok)
        ::unlink(temporary.c_str());
    releaseTemporary(slot);
    endGuardedWrite();
    return ok;
}

bool writeWholeFile(const std::string& path, const void* bytes, size_t size, std::string& why, FileWriteMode mode,
                    FileWriteStep* failedAt)
{
    return writeWholeFile(
        path, [&](std::FILE* file, std::string&) { return size == 0 || std::fwrite(bytes, 1, size, file) == size; },
        why, mode, failedAt);
}

bool fileWriteTarget(const std::string& path, std::string& finalName, std::string& why)
{
    return resolveFinalName(path, FileWriteMode::REPLACE, finalName, why);
}

bool wholeFileWritable(const std::string& path, std::string& why, FileWriteMode mode)
{
    std::string finalName;
    if (!resolveFinalName(path, mode, finalName, why))
        return false;
    const std::string folder = folderOf(finalName);
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        errno = ENOTDIR;
    else if (::stat(folder.c_str(), &info) == 0 && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
        return true;
    why = std::strerror(errno);
    return false;
}
