#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

//==============================================================================
/**
    What a path names, looked at without opening it (opening a FIFO can wait forever,
    opening a device can act on it): nothing, a regular file, a folder or something else,
    with the file's identity on its file system, so that two names of one file (links,
    bind mounts, "." in a path) can be told apart from two files.
*/
struct FileKind
{
    enum class Type
    {
        missing,
        regular,
        folder,
        other,      // a FIFO, a device, a socket
        unreadable  // stat() failed for another reason than its absence
    };

    Type type = Type::missing;

    /** What it is in words ("a FIFO", "a character device"), or why it cannot be looked
        at (the system's reason) when unreadable. */
    juce::String description;

    dev_t device = 0;
    ino_t inode = 0;

    bool exists() const noexcept  { return type != Type::missing && type != Type::unreadable; }

    /** True when both name one existing file. */
    bool isSameFileAs (const FileKind& other) const noexcept;

    /** Looks at `file`, following symbolic links. */
    static FileKind of (const juce::File& file);

    /** Looks at an open file. */
    static FileKind ofOpenFile (int fd);

    /** The kind of a stat() mode. */
    static FileKind fromMode (mode_t mode, dev_t device, ino_t inode);
};
