#include "tools/render/OutputCommit.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* path (const juce::File& f)
{
    return f.getFullPathName().toRawUTF8();
}

juce::Result failure (const juce::File& target)
{
    return juce::Result::fail ("cannot put " + target.getFullPathName() + " in place: " + juce::String (std::strerror (errno)));
}

bool isThere (const juce::File& f)
{
    struct stat info {};
    return ::lstat (path (f), &info) == 0;
}

/** Only a regular file is replaced: never a folder, a device or anything else that may
    have taken the target's name since it was checked. */
bool isReplaceable (const juce::File& f)
{
    struct stat info {};

    if (::stat (path (f), &info) == 0 && S_ISREG (info.st_mode))
        return true;

    errno = S_ISDIR (info.st_mode) ? EISDIR : EEXIST;
    return false;
}

/** Makes the folder's entries durable; a failure here changes nothing that can be undone. */
void syncFolder (const juce::File& folder)
{
    const int fd = ::open (path (folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}
} // namespace

//==============================================================================
void OutputCommit::addFile (const juce::File& staged, const juce::File& target)
{
    planned.push_back ({ staged, target, false });
}

void OutputCommit::addFolder (const juce::File& staged, const juce::File& target)
{
    planned.push_back ({ staged, target, true });
}

juce::Result OutputCommit::run()
{
    for (const auto& p : planned)
    {
        const auto moved = p.isFolder ? moveFolder (p.staged, p.target) : moveFile (p.staged, p.target);

        if (moved.failed())
        {
            takeBack();
            return juce::Result::fail (moved.getErrorMessage() + "; every output was left as it was");
        }
    }

    finishDone();
    return juce::Result::ok();
}

juce::Result OutputCommit::moveFile (const juce::File& staged, const juce::File& target)
{
    juce::File previous;

    if (isThere (target))
    {
        if (! isReplaceable (target))
            return failure (target);

        // Kept beside the staged file, on the target's file system: a hard link leaves the
        // target in place until the rename below replaces it in one step.
        previous = staged.getSiblingFile (".previous-" + staged.getFileName());

        if (::link (path (target), path (previous)) != 0 && ::rename (path (target), path (previous)) != 0)
            return failure (target);
    }

    if (::rename (path (staged), path (target)) != 0)
    {
        const auto error = failure (target);

        if (previous != juce::File() && ! isThere (target))
            ::rename (path (previous), path (target));

        return error;
    }

    done.push_back ({ staged, target, previous });
    return juce::Result::ok();
}

juce::Result OutputCommit::moveFolder (const juce::File& staged, const juce::File& target)
{
    if (! isThere (target))
    {
        if (::rename (path (staged), path (target)) == 0)
        {
            done.push_back ({ staged, target, {} });
            return juce::Result::ok();
        }

        // Another render may have made the folder since: its files are merged below.
        if (errno != EEXIST && errno != ENOTEMPTY)
            return failure (target);
    }

    if (! target.isDirectory())
    {
        errno = ENOTDIR;
        return failure (target);
    }

    for (const auto& file : staged.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (auto r = moveFile (file, target.getChildFile (file.getFileName())); r.failed())
            return r;

    return juce::Result::ok();
}

void OutputCommit::takeBack()
{
    for (auto d = done.rbegin(); d != done.rend(); ++d)
    {
        if (d->previous != juce::File())
            ::rename (path (d->previous), path (d->target));
        else
            ::rename (path (d->target), path (d->staged)); // into the staging folder, removed with it
    }

    done.clear();
}

void OutputCommit::finishDone()
{
    std::set<juce::String> folders;

    for (const auto& d : done)
    {
        if (d.previous != juce::File())
            ::unlink (path (d.previous));

        folders.insert (d.target.getParentDirectory().getFullPathName());
    }

    for (const auto& folder : folders)
        syncFolder (juce::File (folder));

    done.clear();
}
