#include "tools/render/StagingFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

StagingFolder::~StagingFolder()
{
    if (folder != juce::File())
        folder.deleteRecursively (false);
}

juce::Result StagingFolder::create (const juce::File& target)
{
    // Short enough for any file system's name limit, whatever the target's name.
    const auto name = "." + target.getFileName().substring (0, 64) + ".vorna-render-XXXXXX";
    const auto pattern = target.getParentDirectory().getChildFile (name).getFullPathName().toStdString();
    std::vector<char> path (pattern.begin(), pattern.end());
    path.push_back (0);

    if (::mkdtemp (path.data()) == nullptr)
        return juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + juce::String (std::strerror (errno)));

    folder = juce::File (juce::String::fromUTF8 (path.data()));
    return juce::Result::ok();
}

juce::Result StagingFolder::syncToDisk() const
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd < 0)
        return juce::Result::fail (juce::String (std::strerror (errno)));

    // syncfs reports write-back errors of the whole file system since Linux 5.8; the
    // folder's own entries need its fsync.
    juce::String failure;

    if (::syncfs (fd) != 0 || ::fsync (fd) != 0)
        failure = juce::String (std::strerror (errno));

    ::close (fd);
    return failure.isEmpty() ? juce::Result::ok() : juce::Result::fail (failure);
}
