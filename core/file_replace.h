// Writing a file whole or not at all: the one way the programs and the tools write a file.
//
// The bytes go into a temporary file this program makes for itself beside the final one, under
// a fresh name no file has ("<final name>.<six letters>.tmp", created exclusively, so no file of
// the user's is ever opened, written or removed). Every write, the flush and the close are
// checked, and only then is the temporary renamed onto the final name.
// - A final name that is a symbolic link is followed: the file it leads to is replaced (made,
//   for a link that leads nowhere yet) and the link stays as it is.
// - A final name that exists and is not a regular file (a folder, a FIFO, a device, a socket) is
//   refused before anything is made: it is left as it is.
// - On any failure the temporary is removed, and the final name holds what it held.
// - While a temporary exists, a SIGINT, SIGTERM or SIGHUP that would end the program (its
//   default action) removes it first, and so does exit(); a program that handles those signals
//   itself (SDL turns them into a quit event) goes on writing.
// Reasons are the system's words ("No space left on device"), or "is a directory" / "is not a
// regular file" as the readers say them; the caller puts the file's name before them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

enum class FileWriteMode {
    REPLACE,   // whatever regular file the final name holds is replaced
    NEW_ONLY,  // a final name that exists in any form is refused ("File exists"): a kept file
               // is never written over, and no other file takes its name in the meantime
};

// The step a failed write stopped at, for callers whose messages tell them apart.
enum class FileWriteStep {
    NAME,    // the final name was refused: not a regular file, a link loop, exists (NEW_ONLY)
    CREATE,  // the temporary could not be made: no such folder, no permission, a read-only disk
    WRITE,   // the writer, a write, the flush or the close failed: a full disk, a size limit
    RENAME,  // the finished temporary could not take the final name
};

// Writes the file at `path` through `write`, which gets the temporary open for writing in
// binary and returns false when it could not write all it had (its own words in `why`, used
// when the system gave no reason). False with the reason in `why` (and the step in `failedAt`
// when given) on any failure; nothing is then changed on the disk.
using FileWriter = std::function<bool(std::FILE* file, std::string& why)>;
bool writeWholeFile(const std::string& path, const FileWriter& write, std::string& why,
                    FileWriteMode mode = FileWriteMode::REPLACE, FileWriteStep* failedAt = nullptr);
// The same with the bytes given.
bool writeWholeFile(const std::string& path, const void* bytes, size_t size, std::string& why,
                    FileWriteMode mode = FileWriteMode::REPLACE, FileWriteStep* failedAt = nullptr);

// The name a REPLACE write of `path` writes: `path` with its symbolic links followed, as
// writeWholeFile follows them. False with the reason of the NAME step when that name cannot be
// written over (a folder, a FIFO, a device, a loop of links); `finalName` then holds the name
// the links reached. For a caller that keeps a copy of the file before it is replaced.
bool fileWriteTarget(const std::string& path, std::string& finalName, std::string& why);

// Whether writeWholeFile could write `path` now, for a program that writes it only at the end
// of a long run and refuses a name that cannot be written before it starts: the checks of the
// NAME step, and a folder that exists and takes a new file. Makes nothing on the disk.
bool wholeFileWritable(const std::string& path, std::string& why, FileWriteMode mode = FileWriteMode::REPLACE);
