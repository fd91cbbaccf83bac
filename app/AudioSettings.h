#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <iostream>
#include <memory>

//==============================================================================
/**
    The audio device: opened for output only, on the setup that the user chose in the
    Audio Settings dialog, which is kept in one XML file and restored at the next start.

    No input is ever opened: nothing in the program reads audio input, and on a desktop an
    open input is a microphone in use (a privacy indicator, a permission prompt).

    The file holds the device manager's own state (createStateXml) and nothing else. A file
    that is missing is the first start, and says nothing; one that is damaged or not audio
    settings is ignored with one line on the warning stream, and the default device is used.
    It is written whole to a temporary file beside it and then renamed over it, so that a
    crash never leaves half a file.

    Message thread only.
*/
class AudioSettings : private juce::ChangeListener
{
public:
    static constexpr int numOutputChannels = 2;

    /** settings.xml in the program's folder under $XDG_CONFIG_HOME, else under ~/.config. */
    static juce::File defaultFile();

    /** Keeps the setup of `deviceManager` in `file`; both must outlive this. */
    AudioSettings (juce::AudioDeviceManager& deviceManager, const juce::File& file, std::ostream& warnings = std::cerr);
    ~AudioSettings() override;

    /** Opens the device on the saved setup, else the default device, and from then on saves
        every setup the user chooses. Returns getProblem(). */
    juce::String open();

    /** One sentence for the window while no device is open, saying what to do; else empty. */
    juce::String getProblem() const;

    /** The saved setup; null when there is none that can be used. */
    std::unique_ptr<juce::XmlElement> load() const;

    /** Writes `setup` to the file atomically; false, with one line on the warning stream,
        when it cannot be written. */
    bool save (const juce::XmlElement& setup);

    const juce::File& getFile() const noexcept { return file; }

    /** Called on the message thread after the device has opened, closed or changed. */
    std::function<void()> onChange;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void warn (const juce::String& line) const;

    juce::AudioDeviceManager& deviceManager;
    const juce::File file;
    std::ostream& warnings;
    juce::String savedText;

    JUCE_DECLARE_NON_COPYABLE (AudioSettings)
};
