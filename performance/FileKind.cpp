/*
 * Turns the answers of stat() and fstat() into a FileKind. Both lookups send a successful answer
 * through fromMode(), so a path and an open descriptor give kinds and identities that can be
 * compared; a failed lookup keeps device and inode at 0.
 */
#include "performance/FileKind.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

FileKind FileKind::fromMode (mode_t mode, dev_t device, ino_t inode)
{
    FileKind kind;
    kind.device = device;
    kind.inode = inode;

    if (S_ISREG (mode))       { kind.type = Type::regular; kind.description = "a file"; }
    else if (S_ISDIR (mode))  { kind.type = Type::folder;  kind.description = "a folder"; }
    else if (S_ISFIFO (mode)) { kind.type = Type::other;   kind.description = "a FIFO"; }
    else if (S_ISCHR (mode))  { kind.type = Type::other;   kind.description = "a character device"; }
    else if (S_ISBLK (mode))  { kind.type = Type::other;   kind.description = "a block device"; }
    else if (S_ISSOCK (mode)) { kind.type = Type::other;   kind.description = "a socket"; }
    else                      { kind.type = Type::other;   kind.description = "not a regular file"; }

    return kind;
}

FileKind FileKind::of (const juce::File& file)
{
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
        return fromMode (info.st_mode, info.st_dev, info.st_ino);

    FileKind kind;

    // ENOTDIR means that a parent in the path is not a folder, so nothing can exist there either:
    // both leave the default kind, missing.
    if (errno == ENOENT || errno == ENOTDIR)
        return kind;

    kind.type = Type::unreadable;
    kind.description = juce::String (std::strerror (errno));
    return kind;
}

FileKind FileKind::ofOpenFile (int fd)
{
    struct stat info {};

    if (::fstat (fd, &info) == 0)
        return fromMode (info.st_mode, info.st_dev, info.st_ino);

    FileKind kind;
    kind.type = Type::unreadable;
    kind.description = juce::String (std::strerror (errno));
    return kind;
}

bool FileKind::isSameFileAs (const FileKind& other) const noexcept
{
    // Inode numbers are unique only within one device, so both must match; exists() keeps two
    // failed lookups, both 0 and 0, from counting as one file.
    return exists() && other.exists() && device == other.device && inode == other.inode;
}
