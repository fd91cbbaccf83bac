#include "app/AudioSettings.h"

namespace
{
const juce::String setupTag ("DEVICESETUP");

juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}
} // namespace

juce::File AudioSettings::defaultFile()
{
    // As the XDG base directories have it: a relative XDG_CONFIG_HOME is ignored.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto base = juce::File::isAbsolutePath (configHome)
                          ? juce::File (configHome)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");

    return base.getChildFile ("vornademo").getChildFile ("settings.xml");
}

AudioSettings::AudioSettings (juce::AudioDeviceManager& dm, const juce::File& f, std::ostream& w)
    : deviceManager (dm), file (f), warnings (w)
{
}

AudioSettings::~AudioSettings()
{
    deviceManager.removeChangeListener (this);
}

juce::String AudioSettings::open()
{
    const auto saved = load();

    if (saved != nullptr)
        savedText = saved->toString();

    // No input channel: falls back to the default device when the saved one fails.
    const auto error = deviceManager.initialise (0, numOutputChannels, saved.get(), true, {}, nullptr);
    auto* device = deviceManager.getCurrentAudioDevice();

    if (saved != nullptr && device != nullptr)
    {
        const auto wanted = saved->getStringAttribute ("audioOutputDeviceName");

        if (wanted.isNotEmpty() && wanted != device->getName())
            warn ("the audio device \"" + wanted + "\" in " + quoted (file) + " cannot be opened; playing on \""
                  + device->getName() + "\"");
    }

    // Without a sound card the device manager can say nothing and still open no device.
    if (device == nullptr)
        warn ("no audio device could be opened" + (error.isNotEmpty() ? " (" + error + ")" : juce::String())
              + "; the program runs silently until one is chosen in Audio Settings");

    deviceManager.addChangeListener (this);
    return getProblem();
}

juce::String AudioSettings::getProblem() const
{
    if (deviceManager.getCurrentAudioDevice() != nullptr)
        return {};

    return "No audio device could be opened, so nothing is heard: choose one in Audio > Audio Settings...";
}

std::unique_ptr<juce::XmlElement> AudioSettings::load() const
{
    // No file yet is the first start, not a problem.
    if (! file.existsAsFile())
        return nullptr;

    auto xml = juce::XmlDocument::parse (file);

    if (xml == nullptr || ! xml->hasTagName (setupTag))
    {
        warn ("ignoring " + quoted (file) + ": " + (xml == nullptr ? "it is not readable XML" : "it holds no audio settings")
              + "; using the default audio device");
        return nullptr;
    }

    // A setup written elsewhere could name inputs; the program opens none.
    xml->removeAttribute ("audioInputDeviceName");
    xml->removeAttribute ("audioDeviceInChans");
    return xml;
}

bool AudioSettings::save (const juce::XmlElement& setup)
{
    const auto text = setup.toString();

    if (text == savedText && file.existsAsFile())
        return true;

    // Written beside the file and renamed over it: a crash leaves the old file or the new one.
    const auto folder = file.getParentDirectory();
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    if (! folder.createDirectory() || ! temporary.getFile().replaceWithText (text)
        || ! temporary.overwriteTargetFileWithTemporary())
    {
        warn ("cannot save the audio settings to " + quoted (file));
        return false;
    }

    savedText = text;
    return true;
}

void AudioSettings::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Null until the user has chosen a setup of their own.
    if (auto setup = deviceManager.createStateXml())
        save (*setup);

    if (onChange != nullptr)
        onChange();
}

void AudioSettings::warn (const juce::String& line) const
{
    warnings << ("VornaDemo: " + line).toStdString() << std::endl;
}
