// The audio device as the window opens it: output only, on the setup saved in the settings
// file, with a device type of the tests' own in place of ALSA and JACK.

#include "app/AudioSettings.h"
#include "helpers/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
/** What the test devices were asked to open. */
struct DeviceLog
{
    // Names in the order in which open() succeeded; a refused open adds nothing.
    juce::StringArray opened;
    juce::BigInteger lastInputs, lastOutputs;
    // Read at each open(), so a test can flip it between two attempts on the same rig.
    bool failToOpen = false;
};

/** A device with two inputs and two outputs that records how it was opened and never
    calls back: the tests look at the opening only. */
class TestDevice : public juce::AudioIODevice
{
public:
    // The type name "Test" is the one TestDeviceType passes to its base and the one the deviceType
    // attributes in the settings texts below use. The log is held by reference and must outlive
    // the device.
    TestDevice (const juce::String& deviceName, DeviceLog& l) : juce::AudioIODevice (deviceName, "Test"), log (l) {}

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override { return { "In 1", "In 2" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }

    // As JUCE expects, an empty string means success and any other text is the error. The buffer
    // size is ignored: getCurrentBufferSizeSamples() gives 512 whatever was asked.
    juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int) override
    {
        // Returns before anything is recorded, so the log and the device's own state stay as they
        // were.
        if (log.failToOpen)
            return "the device is busy";

        log.opened.add (getName());
        log.lastInputs = inputs;
        log.lastOutputs = outputs;
        // The masks are kept as asked, not cut to the two channels each way, so the active
        // channels report exactly what the device manager requested.
        activeInputs = inputs;
        activeOutputs = outputs;
        sampleRate = rate;
        isOpenNow = true;
        return {};
    }

    void close() override { isOpenNow = false; }
    bool isOpen() override { return isOpenNow; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return false; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 512; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    DeviceLog& log;
    juce::BigInteger activeInputs, activeOutputs;
    double sampleRate = 44100.0;
    bool isOpenNow = false;
};

/** Offers the devices named in `names`, inputs and outputs alike. */
class TestDeviceType : public juce::AudioIODeviceType
{
public:
    TestDeviceType (juce::StringArray n, DeviceLog& l) : juce::AudioIODeviceType ("Test"), names (std::move (n)), log (l) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return names; }
    // Index 0 makes the first name the default, "Desk" in a Rig built without arguments; -1 tells
    // JUCE that there is none.
    int getDefaultDeviceIndex (bool) const override { return names.isEmpty() ? -1 : 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device == nullptr ? -1 : names.indexOf (device->getName()); }
    bool hasSeparateInputsAndOutputs() const override { return true; }

    // One device serves both directions, and the output name wins: the input name counts only when
    // no output is named. A name outside the list gives null; otherwise the caller owns the new
    // device.
    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String& input) override
    {
        const auto name = output.isNotEmpty() ? output : input;
        return names.contains (name) ? new TestDevice (name, log) : nullptr;
    }

private:
    juce::StringArray names;
    DeviceLog& log;
};

/** A device manager that knows only the test devices, and a settings file in a fresh folder. */
struct Rig
{
    explicit Rig (juce::StringArray names = { "Desk", "Headphones" })
    {
        // Registered before anything asks the manager for its device types: JUCE creates the
        // platform's own types only while the list is empty, so no real sound card is reached.
        deviceManager.addAudioDeviceType (std::make_unique<TestDeviceType> (std::move (names), log));
    }

    ~Rig() { folder.deleteRecursively(); }

    juce::String open() { return settings.open(); }

    // Empty when no device is current.
    juce::String currentName()
    {
        auto* device = deviceManager.getCurrentAudioDevice();
        return device != nullptr ? device->getName() : juce::String();
    }

    juce::File folder = makeTempFolder ("vorna-settings");
    // Only the path is built here. The "vornademo" folder does not exist until something creates
    // it.
    juce::File file = folder.getChildFile ("vornademo").getChildFile ("settings.xml");
    // The order of the members from here on matters. The settings take the manager, the file and
    // the warnings, so they come last and are destroyed first; the log comes before the manager,
    // whose devices refer to it.
    DeviceLog log;
    std::ostringstream warnings;
    juce::AudioDeviceManager deviceManager;
    AudioSettings settings { deviceManager, file, warnings };
};

// The trimming keeps a closing newline from counting as one more, empty line: "a\n" gives 1, and
// an empty stream gives 0.
int lineCount (const std::ostringstream& s)
{
    return juce::StringArray::fromLines (juce::String (s.str()).trimEnd()).size();
}
} // namespace

TEST (AudioSettings, OpensTheDefaultDeviceForOutputOnlyAndWritesNothingAtFirst)
{
    Rig rig;
    EXPECT_EQ (rig.open(), juce::String());

    // The device has inputs, and none is opened: no microphone.
    EXPECT_EQ (rig.log.opened, juce::StringArray ({ "Desk" }));
    EXPECT_TRUE (rig.log.lastInputs.isZero());
    EXPECT_EQ (rig.log.lastOutputs.countNumberOfSetBits(), 2);
    EXPECT_TRUE (rig.deviceManager.getCurrentAudioDevice()->getActiveInputChannels().isZero());

    // The first start is no problem and leaves no file behind.
    EXPECT_EQ (rig.warnings.str(), "");
    // JUCE delivers the manager's change messages asynchronously. Without running the loop, the
    // next check would pass before a write set off by such a message could happen.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (rig.file.exists());
}

TEST (AudioSettings, AChosenSetupIsSavedAndRestoredAtTheNextStart)
{
    // Declared outside the block because the first Rig deletes its folder when it ends; this text
    // is all that passes to the second.
    juce::String savedText;

    {
        Rig rig;
        rig.open();

        // As the settings dialog does.
        auto setup = rig.deviceManager.getAudioDeviceSetup();
        setup.outputDeviceName = "Headphones";
        setup.sampleRate = 48000.0;
        // The true marks the setup as explicitly chosen. JUCE's manager describes its state as XML
        // only after such a choice.
        ASSERT_EQ (rig.deviceManager.setAudioDeviceSetup (setup, true), juce::String());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        ASSERT_TRUE (rig.file.existsAsFile());
        savedText = rig.file.loadFileAsString();
        EXPECT_TRUE (savedText.contains ("Headphones"));

        // Written whole through a file beside it, which is gone again.
        EXPECT_EQ (rig.file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
        EXPECT_EQ (rig.warnings.str(), "");
    }

    Rig next;
    // create() also makes the missing parent folder, which writing the text alone would not.
    next.file.create();
    next.file.replaceWithText (savedText);
    EXPECT_EQ (next.open(), juce::String());
    EXPECT_EQ (next.currentName(), "Headphones");
    // The default device's rate would not show a restore: the test device starts at 44100, so
    // 48000 has to come from the saved text.
    EXPECT_EQ (next.deviceManager.getAudioDeviceSetup().sampleRate, 48000.0);
    EXPECT_TRUE (next.log.lastInputs.isZero());
    EXPECT_EQ (next.warnings.str(), "");
}

TEST (AudioSettings, AnUnusableFileIsIgnoredWithOneLineAndTheDefaultDeviceIsUsed)
{
    struct Case
    {
        const char* what;
        const char* text;
        // A piece of the expected warning, or null where the file must be accepted without one.
        const char* said;
    };

    // In the last case "11" is a channel mask in binary, so it asks for both inputs of the test
    // device.
    const Case cases[] = {
        { "damaged", "<DEVICESETUP deviceType=\"Test\" audioOutputDeviceName=\"Headph", "not readable XML" },
        { "empty", "", "not readable XML" },
        { "foreign", "<PLUGINSTATE volume=\"3\"/>", "no audio settings" },
        { "a device that is gone", "<DEVICESETUP deviceType=\"Test\" audioOutputDeviceName=\"Studio\"/>", "\"Studio\"" },
        // A setup naming inputs still opens none.
        { "inputs asked for", "<DEVICESETUP deviceType=\"Test\" audioOutputDeviceName=\"Headphones\" "
                              "audioInputDeviceName=\"Headphones\" audioDeviceInChans=\"11\"/>", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        rig.file.create();
        rig.file.replaceWithText (c.text);

        // No problem is returned even for a bad file, because a device did open; the complaint
        // goes to the warnings only.
        EXPECT_EQ (rig.open(), juce::String());
        EXPECT_TRUE (rig.log.lastInputs.isZero());

        if (c.said == nullptr)
        {
            EXPECT_EQ (rig.currentName(), "Headphones");
            EXPECT_EQ (rig.warnings.str(), "");
            continue;
        }

        // The fallback is the type's default, index 0 of the names.
        EXPECT_EQ (rig.currentName(), "Desk");
        EXPECT_EQ (lineCount (rig.warnings), 1) << rig.warnings.str();
        EXPECT_TRUE (juce::String (rig.warnings.str()).contains (c.said)) << rig.warnings.str();
        EXPECT_TRUE (juce::String (rig.warnings.str()).contains (rig.file.getFullPathName())) << rig.warnings.str();
    }
}

TEST (AudioSettings, NoDeviceIsAProblemToShowUntilOneOpens)
{
    {
        SCOPED_TRACE ("no device at all");
        // An explicit empty list replaces the two default names, so the default index is -1 and
        // there is nothing to open.
        Rig rig { juce::StringArray() };
        const auto problem = rig.open();
        EXPECT_TRUE (problem.contains ("Audio Settings")) << problem;
        EXPECT_EQ (lineCount (rig.warnings), 1) << rig.warnings.str();
    }

    SCOPED_TRACE ("a device that cannot open");
    Rig rig;
    // Set before open(), since the device is refused at that moment; it is still listed by its
    // type.
    rig.log.failToOpen = true;
    EXPECT_NE (rig.open(), juce::String());
    EXPECT_EQ (lineCount (rig.warnings), 1) << rig.warnings.str();
    // The device's own error text has to reach the warning.
    EXPECT_TRUE (juce::String (rig.warnings.str()).contains ("busy")) << rig.warnings.str();

    // Chosen again once it is free, the problem goes and the window hears of it.
    int changes = 0;
    rig.settings.onChange = [&changes] { ++changes; };
    rig.log.failToOpen = false;
    auto setup = rig.deviceManager.getAudioDeviceSetup();
    setup.outputDeviceName = "Desk";
    ASSERT_EQ (rig.deviceManager.setAudioDeviceSetup (setup, true), juce::String());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (rig.settings.getProblem(), juce::String());
    // At least one, not exactly one: JUCE may merge pending change messages or send several for
    // one setup.
    EXPECT_GE (changes, 1);
}

TEST (AudioSettings, TheFileLivesUnderTheXdgConfigFolder)
{
    // The environment belongs to the whole process, so the old value is kept and put back for the
    // tests that run later. An unset variable reads as empty here.
    const auto before = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    ::setenv ("XDG_CONFIG_HOME", "/tmp/somewhere", 1);
    EXPECT_EQ (AudioSettings::defaultFile().getFullPathName(), "/tmp/somewhere/vornademo/settings.xml");

    // Unset, or relative (which the XDG base directories say to ignore): ~/.config.
    for (const char* value : { "", "relative/config" })
    {
        ::setenv ("XDG_CONFIG_HOME", value, 1);
        // The path is worked out anew at each call, so a changed variable takes effect at once.
        EXPECT_EQ (AudioSettings::defaultFile(), home.getChildFile (".config/vornademo/settings.xml")) << value;
    }

    // Empty stands for unset, so the variable is removed instead of being left behind as an empty
    // one.
    if (before.isEmpty())
        ::unsetenv ("XDG_CONFIG_HOME");
    else
        ::setenv ("XDG_CONFIG_HOME", before.toRawUTF8(), 1);
}

TEST (AudioSettings, ASettingsFileThatCannotBeWrittenSaysSoInOneLine)
{
    Rig rig;
    // A plain file now has the folder's name, so settings.xml can have no parent folder. Unlike a
    // read-only folder, this also stops a user with full rights.
    rig.folder.getChildFile ("vornademo").replaceWithText ("a file where the folder should be");

    juce::XmlElement setup ("DEVICESETUP");
    // save() is called directly, without open(), so the one warning can come only from the failed
    // write.
    EXPECT_FALSE (rig.settings.save (setup));
    EXPECT_EQ (lineCount (rig.warnings), 1) << rig.warnings.str();
}
