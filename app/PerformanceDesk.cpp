/*
 * Switches between playing a performance through the playback ports and recording the controller.
 * Each call of portsChecked() updates controllerConnected, which gates play() and
 * startRecording(), and ends what the new state no longer allows. A performance ends through
 * endPlayback(), whether it ran out or was stopped, and a take through endTake(), whether it was
 * stopped, lost its controller or failed to flush. Both then call changed(), while failures go to
 * report().
 */
#include "app/PerformanceDesk.h"

#include "device/MidiManager.h"
#include "performance/TakeFolder.h"
#include "sound/BeatGrid.h"
#include "sound/Sampler.h"

#include <utility>

// Members are built in the order the header declares them: ports takes the recorder's address and
// the player takes ports, so moving a declaration could hand out a member that is not built yet.
PerformanceDesk::PerformanceDesk (MidiPorts& systemPorts, Clock& c, const Sampler& s)
    : clock (c),
      sampler (s),
      recorder (c.getTime()),
      ports (systemPorts, &recorder),
      player (c, ports),
      takeFlush (c, [this] { flushTake(); })
{
    player.onFinished = [this] { endPlayback(); };
}

PerformanceDesk::~PerformanceDesk()
{
    // Stopping a performance only takes the ports off the lists, so the device link must have let
    // go of them before this runs.
    jassert (! ports.isPlaybackOpen());
}

//==============================================================================
juce::Array<juce::File> PerformanceDesk::demoPlacesBeside (const juce::File& program)
{
    const auto folder = program.getParentDirectory();
    return { folder.getChildFile ("demo-performance.mid"), folder.getChildFile ("../share/vornademo/demo-performance.mid") };
}

juce::File PerformanceDesk::findDemo()
{
    const auto places = demoPlacesBeside (juce::File::getSpecialLocation (juce::File::hostApplicationPath));

    for (const auto& place : places)
        if (place.existsAsFile())
            return place;

    // With no demo in either place the first one is returned, so that playFile() still has a file
    // name to report.
    return places.getFirst();
}

//==============================================================================
void PerformanceDesk::playDemo()
{
    playFile (findDemo());
}

void PerformanceDesk::playFile (const juce::File& file)
{
    PerformanceFile performance;

    if (const auto r = PerformanceFile::read (file, performance); r.failed())
    {
        report ("\"" + file.getFileName() + "\" cannot be played: " + r.getErrorMessage() + ".");
        return;
    }

    play (performance);
}

void PerformanceDesk::play (const PerformanceFile& performance)
{
    if (controllerConnected)
    {
        report ("The Vorna is connected: play it, or unplug it to watch a performance.");
        return;
    }

    // The playback ports appear, and the device link opens them at once rather than at
    // its next port watch.
    player.stop();
    ports.setPlaybackListed (true);

    if (deviceLink != nullptr)
        deviceLink->watchPorts();

    if (! ports.isPlaybackOpen())
    {
        ports.setPlaybackListed (false);
        report ("The performance cannot be played: its ports could not be opened.");
        return;
    }

    // On the loop's next bar, as the renderer starts it with the loop: the loop has played
    // `count` samples so far and moves on in real time.
    const auto count = sampler.getSampleCount();
    // The outer remainder turns a whole bar into no wait: if barLength were 1000, a count of 2300
    // would give 700 samples to wait, and a count of 2000 would give 1000 and then 0.
    const auto toBar = (BeatGrid::barLength - count % BeatGrid::barLength) % BeatGrid::barLength;

    if (onProblem != nullptr)
        onProblem ({});

    player.play (performance, clock.now() + toBar * (ClockTime::perSecond / BeatGrid::sampleRate));
    changed();
}

void PerformanceDesk::stopPlaying()
{
    // Ports still listed without a performance playing are enough to go on, so that they are
    // withdrawn too.
    if (! player.isPlaying() && ! ports.isPlaybackListed())
        return;

    // The player releases its held notes while the playback ports are still listed. Its stop()
    // does not call onFinished, so endPlayback() has to be called here.
    player.stop();
    endPlayback();
}

void PerformanceDesk::endPlayback()
{
    // The ports go from the lists; the next port watch closes them and finds the
    // controller missing again, or there.
    ports.setPlaybackListed (false);
    changed();
}

void PerformanceDesk::portsChecked (bool connected)
{
    const bool playbackOpen = ports.isPlaybackOpen();
    // While the playback ports are open, the link holds those rather than the controller:
    // connected and playbackOpen both true store false, which keeps canPlay() true during a
    // performance.
    const bool wasConnected = std::exchange (controllerConnected, connected && ! playbackOpen);

    // The controller took the playback ports' place (or they went): the playback stops.
    if (player.isPlaying() && ! playbackOpen)
        stopPlaying();

    if (recorder.isRecording() && ! controllerConnected)
        endTake (recorder.stop());

    if (controllerConnected != wasConnected)
        changed();
}

//==============================================================================
void PerformanceDesk::startRecording()
{
    if (! canRecord())
        return;

    const auto folder = takesFolder != juce::File() ? takesFolder : TakeFolder::takesIn (TakeFolder::musicFolder());

    // An existing folder counts as success, so this can run before every take.
    if (const auto made = folder.createDirectory(); made.failed())
    {
        report ("Recording could not start: the folder " + folder.getFullPathName().quoted() + " cannot be made ("
                + made.getErrorMessage() + ").");
        return;
    }

    const auto file = TakeFolder::newTake (folder, juce::Time::getCurrentTime());

    if (const auto r = recorder.start (file); r.failed())
    {
        report ("Recording could not start: " + file.getFullPathName().quoted() + " cannot be written ("
                + r.getErrorMessage() + ").");
        return;
    }

    // Set only after the recorder has started, so a failed start leaves getTakeFile() at the
    // previous take.
    lastTake = file;

    if (onProblem != nullptr)
        onProblem ({});

    takeFlush.start (flushInterval);
    changed();
}

void PerformanceDesk::stopRecording()
{
    if (recorder.isRecording())
        endTake (recorder.stop());
}

void PerformanceDesk::stopAll()
{
    stopPlaying();
    stopRecording();
}

void PerformanceDesk::flushTake()
{
    if (const auto r = recorder.flush(); r.failed())
        endTake (r);
}

void PerformanceDesk::endTake (const juce::Result& r)
{
    // This also holds when flushTake() leads here: the clock sets the job's next run before
    // calling it, and stop() then cancels that run.
    takeFlush.stop();

    if (r.failed())
        report ("Recording stopped: " + r.getErrorMessage() + ". The take keeps what was played until then, in "
                + lastTake.getFullPathName().quoted() + ".");
    else if (const auto lost = recorder.getNumLost(); lost > 0)
        report ("The take " + lastTake.getFullPathName().quoted() + " misses " + juce::String (lost)
                + (lost == 1 ? " message" : " messages") + " that came faster than they could be kept, or were too long.");

    changed();
}

void PerformanceDesk::report (const juce::String& sentence)
{
    if (onProblem != nullptr)
        onProblem (sentence);
}

void PerformanceDesk::changed()
{
    if (onChange != nullptr)
        onChange();
}
