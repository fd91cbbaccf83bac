#pragma once

#include <juce_core/juce_core.h>

//==============================================================================
/**
    A new file written through a plain file descriptor, so that nothing can fail unseen:
    every write, the flush to the disk and the close are checked, and the first failure is
    kept with the system's reason ("No space left on device").

    Used for everything vorna-render writes into its staging folders.
*/
class CheckedFileStream final : public juce::OutputStream
{
public:
    /** Creates `file`, which must not exist yet. */
    explicit CheckedFileStream (const juce::File& file);

    /** Closes the file if close() was not called (a failed render: it is thrown away). */
    ~CheckedFileStream() override;

    /** Empty while every step has succeeded; else the system's reason for the first failure. */
    const juce::String& getFailure() const noexcept  { return failure; }

    /** Flushes the file to the disk when `toDisk`, closes it, and says why any step since it
        was created failed. */
    juce::Result close (bool toDisk);

    bool write (const void* data, size_t numBytes) override;
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override  { return position; }
    void flush() override {}

private:
    void fail();

    int fd = -1;
    juce::int64 position = 0;
    juce::String failure;

    JUCE_DECLARE_NON_COPYABLE (CheckedFileStream)
};
