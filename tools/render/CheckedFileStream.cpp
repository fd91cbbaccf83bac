/*
 * Writes a new file through a descriptor and remembers the first error. Once a step has failed,
 * later writes and seeks are refused, and close() reports the stored reason.
 */
#include "tools/render/CheckedFileStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

CheckedFileStream::CheckedFileStream (const juce::File& file)
{
    // O_EXCL makes opening fail if the file already exists, so nothing is overwritten.
    fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

    if (fd < 0)
        fail();
}

CheckedFileStream::~CheckedFileStream()
{
    if (fd >= 0)
        ::close (fd);
}

void CheckedFileStream::fail()
{
    // Must run straight after the failing call, before errno changes; later failures don't replace
    // the first.
    if (failure.isEmpty())
        failure = juce::String (std::strerror (errno));
}

bool CheckedFileStream::write (const void* data, size_t numBytes)
{
    if (fd < 0 || failure.isNotEmpty())
        return false;

    auto* bytes = static_cast<const char*> (data);

    while (numBytes > 0)
    {
        const auto written = ::write (fd, bytes, numBytes);

        if (written < 0 && errno == EINTR)
            continue;

        if (written < 0)
        {
            fail();
            return false;
        }

        // A write may accept fewer bytes than asked, so the loop continues with the rest.
        bytes += written;
        numBytes -= (size_t) written;
        position += written;
    }

    return true;
}

bool CheckedFileStream::setPosition (juce::int64 newPosition)
{
    if (fd < 0 || failure.isNotEmpty())
        return false;

    if (::lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
    {
        fail();
        return false;
    }

    position = newPosition;
    return true;
}

juce::Result CheckedFileStream::close (bool toDisk)
{
    if (fd >= 0)
    {
        if (toDisk && ::fsync (fd) != 0)
            fail();

        // close() reports errors of writes that the file system kept back (NFS, quotas);
        // it is not retried on EINTR, as the descriptor is released either way.
        if (::close (fd) != 0)
            fail();

        // Keeps the destructor, or a second close(), from closing the descriptor again.
        fd = -1;
    }

    return failure.isEmpty() ? juce::Result::ok() : juce::Result::fail (failure);
}
