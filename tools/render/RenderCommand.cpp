/*
 * Turns a command line into one offline render and an exit code. The options are parsed first;
 * then the outputs are checked for clashes, the performance is read, and the requested mute and
 * picture times are checked against its length. Each requested output is opened as a staged file
 * or folder before the renderer runs, and the renderer feeds sound and pictures to them through
 * sinks. Only when the render and every staged output have succeeded does one OutputCommit move
 * them all into place, so an error on the way returns before any target is replaced.
 */
#include "tools/render/RenderCommand.h"

#include "device/ControllerMap.h"
#include "device/MidiManager.h"
#include "offline/OfflineRenderer.h"
#include "performance/PerformanceFile.h"
#include "sound/BeatGrid.h"
#include "sound/SampleSet.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/RenderProgress.h"
#include "tools/render/RenderTargets.h"
#include "tools/render/StagedMidi.h"
#include "tools/render/StagedPictures.h"
#include "tools/render/StagedWav.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const programName = RenderCommand::programName;

/** The most pictures one render takes. */
constexpr size_t maxPictures = 100000;

// Looks only for the three subfolders, not for the samples inside them.
bool isSampleSet (const juce::File& folder)
{
    return folder.getChildFile ("pads").isDirectory() && folder.getChildFile ("buttons").isDirectory()
        && folder.getChildFile ("longSlider").isDirectory();
}

/** How many of the messages are ones the controller itself sends: notes and controllers of
    its map, and its preset report. The rest play nothing. */
size_t countControllerMessages (const PerformanceFile& performance)
{
    return (size_t) std::count_if (performance.events.begin(), performance.events.end(), [] (const auto& e)
    {
        return ControllerMap::toControlEvent (e.message).isNotEmpty() || MidiManager::isPresetReport (e.message);
    });
}

// Three decimals without the idle zeros: 12.500 gives "12.5 s". The zeros go before the point
// does, so the point shields the whole part: 10.000 becomes "10." and then "10 s", not "1 s".
juce::String seconds (RenderTime::Time t)
{
    return juce::String (RenderTime::toSeconds (t), 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + " s";
}

//==============================================================================
int usageError (const juce::String& what, std::ostream& messages)
{
    // For a command line that cannot be carried out as given, including outputs that clash;
    // failures met later return `failed` instead, so a caller can tell the two apart.
    messages << programName << ": " << what << "\ntry '" << programName << " --help'" << std::endl;
    return RenderCommand::badUsage;
}

// Does the whole job for parsed options. `interrupted` may be null; it is read only in the
// progress sink, after each block, so a request that comes once the last block is done no longer
// keeps the outputs from moving into place.
int render (RenderOptions options, std::ostream& messages, bool terminal, const std::atomic<bool>* interrupted)
{
    auto error = [&messages] (const juce::String& what)
    {
        messages << programName << ": " << what << std::endl;
        return RenderCommand::failed;
    };

    // Nothing is read or written before the outputs are known to harm nothing.
    if (auto clash = RenderTargets::findClash (options); clash.failed())
        return usageError (clash.getErrorMessage(), messages);

    if (auto outputs = RenderTargets::resolveOutputs (options); outputs.failed())
        return error (outputs.getErrorMessage());

    PerformanceFile performance;

    if (auto read = PerformanceFile::read (options.input, performance); read.failed())
        return error (options.input.getFullPathName() + ": " + read.getErrorMessage());

    // Only a warning: the render goes on. A performance with no messages at all gets it too, with
    // a count of 0.
    if (countControllerMessages (performance) == 0)
        messages << programName << ": warning: no message in " << options.input.getFullPathName()
                 << " is one the controller sends; " << performance.events.size()
                 << " messages ignored, so only the drum loop plays" << std::endl;

    const auto length = performance.length;

    // The times asked for, on the performance clock (compared before they are converted,
    // which a huge number would overflow).
    auto isWithin = [length] (double t) { return t * (double) RenderTime::perSecond <= (double) length + 0.5; };

    // Names the option in the message, since --mute-at and --png-at share this check.
    auto checkTime = [&] (const char* option, double t)
    {
        if (isWithin (t))
            return juce::Result::ok();

        return juce::Result::fail (juce::String (option) + " " + juce::String (t) + " lies past the end of the performance ("
                                   + seconds (length) + ")");
    };

    std::vector<RenderTime::Time> muteToggles;

    for (auto t : options.muteAt)
    {
        if (auto r = checkTime ("--mute-at", t); r.failed())
            return error (r.getErrorMessage());

        muteToggles.push_back (RenderTime::fromSeconds (t));
    }

    // The renderer needs these sorted, and the options may give them in any order. Equal times are
    // kept, because each entry is a toggle of its own.
    std::sort (muteToggles.begin(), muteToggles.end());

    // Pictures are taken and named on whole milliseconds; the cap counts every time asked
    // for, whichever option asked.
    std::vector<juce::int64> pictureTimes;
    auto tooManyPictures = [&]
    {
        return error ("--png-every and --png-at ask for more than " + juce::String ((juce::int64) maxPictures)
                      + " pictures, the most one render takes");
    };

    // Checked before the loop, so an oversized list is refused without converting any of it.
    // Duplicates count towards the cap, as they are removed only later.
    if (options.pngAt.size() > maxPictures)
        return tooManyPictures();

    for (auto t : options.pngAt)
    {
        if (auto r = checkTime ("--png-at", t); r.failed())
            return error (r.getErrorMessage());

        pictureTimes.push_back (std::llround (t * 1000.0));
    }

    if (options.pngEvery > 0.0)
    {
        // Each time is k times the interval rather than a running sum, so rounding errors do not
        // pile up. With an interval of 0.04 s and a length of 0.1 s, k = 0, 1 and 2 give 0, 40 and
        // 80 ms, and k = 3 lies past the end.
        for (juce::int64 k = 0; isWithin ((double) k * options.pngEvery); ++k)
        {
            // Tested before the push, so exactly maxPictures still passes; it also bounds the loop
            // and the list when the interval is tiny.
            if (pictureTimes.size() >= maxPictures)
                return tooManyPictures();

            pictureTimes.push_back (std::llround ((double) k * options.pngEvery * 1000.0));
        }
    }

    // One picture for each millisecond: --png-at 1 with --png-every 0.5 asks for 1000 ms twice,
    // and both would carry the same name.
    std::sort (pictureTimes.begin(), pictureTimes.end());
    pictureTimes.erase (std::unique (pictureTimes.begin(), pictureTimes.end()), pictureTimes.end());

    std::vector<RenderTime::Time> snapshotTimes;

    // Rounding to a millisecond can step past the end, which the renderer does not accept: at a
    // length of 2.0006 s, a picture asked for at the end is named 2001 ms but taken at the length
    // itself. There must be exactly one entry for each picture time, in the same order, as the
    // snapshot sink pairs them by position.
    for (auto ms : pictureTimes)
        snapshotTimes.push_back (std::min ((RenderTime::Time) ms * RenderTime::perMillisecond, length));

    // The sample set.
    const auto samples = options.samples != juce::File() ? options.samples : SampleSet::findDefaultFolder();

    // A folder given with --samples is not replaced by the default one when it fails this test;
    // the message then names that folder, and otherwise the default places.
    if (! isSampleSet (samples))
        return error ((options.samples != juce::File() ? "no sample set in " + samples.getFullPathName()
                                                       : SampleSet::describeNotFound (SampleSet::defaultPlaces()))
                      + " (the build leaves one beside the program; give another with --samples DIR)");

    // The outputs, staged.
    std::unique_ptr<StagedWav> wav;
    std::unique_ptr<StagedPictures> pictures;
    std::unique_ptr<StagedMidi> midi;

    // Opened before the render, so an output that cannot be opened ends the command before any
    // time is spent rendering. A pointer left null means the output was not asked for, and the
    // steps below test for that.
    if (options.wav != juce::File())
    {
        wav = std::make_unique<StagedWav>();

        if (auto r = wav->open (options.wav, BeatGrid::sampleRate, OfflineRenderer::numChannels); r.failed())
            return error (r.getErrorMessage());
    }

    if (options.pngDir != juce::File())
    {
        pictures = std::make_unique<StagedPictures>();

        if (auto r = pictures->open (options.pngDir); r.failed())
            return error (r.getErrorMessage());
    }

    if (options.midiOut != juce::File())
    {
        midi = std::make_unique<StagedMidi>();

        if (auto r = midi->open (options.midiOut); r.failed())
            return error (r.getErrorMessage());
    }

    // The render.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    RenderProgress progress (messages, terminal, length);
    // Keeps a reference to the performance's events, so `performance` must stay alive and
    // unchanged until the renderer is gone.
    OfflineRenderer renderer (samples, performance, std::move (muteToggles));
    auto pictureTime = pictureTimes.begin();
    juce::String failure;

    // The sinks capture locals by reference and are valid only within this function. One that
    // returns false stops the render and sets `failure` first, as that is the text reported below.
    OfflineRenderer::Sinks sinks;
    sinks.progress = [&] (RenderTime::Time done)
    {
        progress.update (done);

        if (interrupted == nullptr || ! interrupted->load())
            return true;

        failure = "interrupted; nothing was written";
        return false;
    };

    if (wav != nullptr)
        sinks.audio = [&] (const juce::AudioBuffer<float>& block, int start, int numSamples)
        {
            if (wav->write (block, start, numSamples))
                return true;

            failure = wav->writeFailure().getErrorMessage();
            return false;
        };

    if (pictures != nullptr)
        sinks.snapshot = [&] (RenderTime::Time, const juce::Image& image)
        {
            // Snapshots come in time order, so stepping the iterator once for each call finds the
            // millisecond that names this picture.
            if (pictures->write (*pictureTime++, image))
                return true;

            failure = pictures->writeFailure().getErrorMessage();
            return false;
        };

    const auto completed = renderer.run (snapshotTimes, sinks);
    progress.finish();

    if (! completed)
        return error (failure);

    // Every output is complete and on the disk before anything moves into place, and then
    // all of them move, or none.
    if (wav != nullptr)
        if (auto r = wav->finish(); r.failed())
            return error (r.getErrorMessage());

    // Written only now because the renderer gathers the sent messages as it runs, including those
    // due at the very end.
    if (midi != nullptr)
        if (auto r = midi->write (renderer.getSent()); r.failed())
            return error (r.getErrorMessage());

    if (pictures != nullptr)
        if (auto r = pictures->finish(); r.failed())
            return error (r.getErrorMessage());

    OutputCommit commit;

    // The list's type is spelled out because the three pointers have different types and share
    // only the base class. Outputs that were not asked for are null and skipped.
    for (const StagedOutput* output : std::initializer_list<const StagedOutput*> { wav.get(), midi.get(), pictures.get() })
        if (output != nullptr)
            output->addTo (commit);

    if (auto r = commit.run(); r.failed())
        return error (r.getErrorMessage());

    // Covers building the renderer, finishing the outputs and moving them, not just the rendering.
    // 60 s of performance in 2 s reads "30.0 times real time"; the lower bound on the divisor
    // avoids a division by zero.
    const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    messages << programName << ": " << seconds (length) << " of performance rendered in "
             << juce::String (elapsed, 2) << " s ("
             << juce::String (RenderTime::toSeconds (length) / juce::jmax (elapsed, 1.0e-6), 1) << " times real time)";

    if (pictures != nullptr)
        messages << ", " << pictures->size() << " pictures";

    messages << std::endl;
    return RenderCommand::succeeded;
}
} // namespace

//==============================================================================
int RenderCommand::run (const juce::StringArray& args, std::ostream& out, std::ostream& messages,
                        bool messagesAreTerminal, const std::atomic<bool>* interrupted)
{
    RenderOptions options;

    if (auto parsed = RenderOptions::parse (args, options); parsed.failed())
        return usageError (parsed.getErrorMessage(), messages);

    // Help and version text is what was asked for, so it goes to `out`; errors, warnings and
    // progress go to `messages`. Help wins if both are given.
    if (options.help)
    {
        out << RenderOptions::usage() << std::flush;
        return succeeded;
    }

    if (options.version)
    {
        out << programName << " " << JUCE_APPLICATION_VERSION_STRING << std::endl;
        return succeeded;
    }

    return render (std::move (options), messages, messagesAreTerminal, interrupted);
}
