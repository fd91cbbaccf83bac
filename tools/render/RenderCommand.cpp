#include "tools/render/RenderCommand.h"

#include "sound/SampleSet.h"
#include "tools/render/FloatWavWriter.h"
#include "tools/render/OfflineRenderer.h"
#include "tools/render/PerformanceFile.h"
#include "tools/render/PictureEncoder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
const char* const programName = "vorna-render";

/** Renders longer than this show their progress. */
constexpr RenderTime::Time progressThreshold = 5 * RenderTime::perSecond;

/** The most pictures one render takes. */
constexpr size_t maxPictures = 100000;

//==============================================================================
struct Options
{
    juce::File input, wav, pngDir, midiOut, samples;
    bool help = false;
    double pngEvery = 0.0; // 0: none
    std::vector<double> pngAt, muteAt;
};

juce::File resolve (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

/** A time in seconds: a plain decimal number, not negative. */
bool parseSeconds (const juce::String& text, double& seconds)
{
    const auto s = text.trim().toStdString();

    if (s.empty())
        return false;

    char* end = nullptr;
    errno = 0;
    const auto value = std::strtod (s.c_str(), &end);

    if (errno != 0 || end != s.c_str() + s.size() || ! std::isfinite (value) || value < 0.0)
        return false;

    seconds = value;
    return true;
}

juce::Result parseTimes (const juce::String& option, const juce::String& text, std::vector<double>& times)
{
    for (const auto& item : juce::StringArray::fromTokens (text, ",", ""))
    {
        double seconds = 0.0;

        if (! parseSeconds (item, seconds))
            return juce::Result::fail (option + " takes times in seconds separated by commas, such as 1.5,12; \""
                                       + text + "\" is not");

        times.push_back (seconds);
    }

    return juce::Result::ok();
}

juce::Result parseOptions (const juce::StringArray& args, Options& options)
{
    bool hasInput = false;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        if (arg == "--help" || arg == "-h")
        {
            options.help = true;
            continue;
        }

        if (! arg.startsWith ("-") || arg == "-")
        {
            if (hasInput)
                return juce::Result::fail ("give one performance file; \"" + arg + "\" is a second one");

            options.input = resolve (arg);
            hasInput = true;
            continue;
        }

        // --name VALUE or --name=VALUE
        const auto name = arg.upToFirstOccurrenceOf ("=", false, false);
        juce::String value;

        static const juce::StringArray known { "--wav", "--png-dir", "--png-every", "--png-at", "--midi-out",
                                               "--mute-at", "--samples" };

        if (! known.contains (name))
            return juce::Result::fail ("unknown option " + name);

        if (arg.containsChar ('='))
            value = arg.fromFirstOccurrenceOf ("=", false, false);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return juce::Result::fail (name + " needs a value");

        if (value.isEmpty())
            return juce::Result::fail (name + " needs a value");

        if (name == "--wav")            options.wav = resolve (value);
        else if (name == "--png-dir")   options.pngDir = resolve (value);
        else if (name == "--midi-out")  options.midiOut = resolve (value);
        else if (name == "--samples")   options.samples = resolve (value);
        else if (name == "--png-at")    { if (auto r = parseTimes (name, value, options.pngAt); r.failed()) return r; }
        else if (name == "--mute-at")   { if (auto r = parseTimes (name, value, options.muteAt); r.failed()) return r; }
        else if (! parseSeconds (value, options.pngEvery) || options.pngEvery < 0.001)
            return juce::Result::fail ("--png-every takes an interval in seconds of at least 0.001; \"" + value + "\" is not");
    }

    if (options.help)
        return juce::Result::ok();

    if (! hasInput)
        return juce::Result::fail ("give a performance file to render");

    const bool wantsPictures = options.pngEvery > 0.0 || ! options.pngAt.empty();

    if (options.pngDir != juce::File() && ! wantsPictures)
        return juce::Result::fail ("--png-dir needs --png-every or --png-at to say when to take pictures");

    if (wantsPictures && options.pngDir == juce::File())
        return juce::Result::fail ("--png-every and --png-at need --png-dir to say where the pictures go");

    if (options.wav != juce::File() && options.wav == options.midiOut)
        return juce::Result::fail ("--wav and --midi-out name the same file");

    return juce::Result::ok();
}

//==============================================================================
/** An output's folder must exist and the output must not be a folder (or, for pictures, a file). */
juce::Result checkTarget (const juce::File& target, bool isFolder)
{
    if (! target.getParentDirectory().isDirectory())
        return juce::Result::fail ("cannot write " + target.getFullPathName() + ": its folder does not exist");

    if (isFolder ? target.existsAsFile() : target.isDirectory())
        return juce::Result::fail ("cannot write " + target.getFullPathName() + ": it is a "
                                   + (isFolder ? "file" : "folder"));

    return juce::Result::ok();
}

/** The WAV file, written block by block into a temporary file beside the target. */
class StagedWav
{
public:
    juce::Result open (const juce::File& targetFile)
    {
        target = targetFile;
        temp = std::make_unique<juce::TemporaryFile> (target);
        stream = std::make_unique<juce::FileOutputStream> (temp->getFile());

        if (! stream->openedOk())
            return juce::Result::fail ("cannot write " + target.getFullPathName() + ": "
                                       + stream->getStatus().getErrorMessage());

        writer = std::make_unique<FloatWavWriter> (*stream, BeatGrid::sampleRate, OfflineRenderer::numChannels);
        return juce::Result::ok();
    }

    bool write (const juce::AudioBuffer<float>& block, int start, int numSamples)
    {
        return writer->write (block, start, numSamples);
    }

    /** Completes the file; it stays temporary until commit. */
    juce::Result finish()
    {
        const auto finished = writer->finish() && stream->getStatus().wasOk();
        writer = nullptr;
        stream = nullptr;
        return finished ? juce::Result::ok()
                        : juce::Result::fail ("cannot finish writing " + target.getFullPathName());
    }

    juce::Result commit()
    {
        return temp->overwriteTargetFileWithTemporary()
                   ? juce::Result::ok()
                   : juce::Result::fail ("cannot move the finished WAV into place at " + target.getFullPathName());
    }

private:
    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temp; // deleted with this, unless committed
    std::unique_ptr<juce::FileOutputStream> stream;
    std::unique_ptr<FloatWavWriter> writer;
};

/** The pictures, written into a temporary folder beside the target folder. */
class StagedPictures
{
public:
    ~StagedPictures()
    {
        if (staging != juce::File())
            staging.deleteRecursively();
    }

    juce::Result open (const juce::File& targetFolder)
    {
        target = targetFolder;
        staging = target.getSiblingFile (target.getFileName() + ".partial").getNonexistentSibling();

        if (! staging.createDirectory())
            return juce::Result::fail ("cannot write pictures beside " + target.getFullPathName());

        return juce::Result::ok();
    }

    bool write (juce::int64 milliseconds, const juce::Image& image)
    {
        const auto name = RenderCommand::pictureName (milliseconds);
        const auto& png = encoder.encode (image);

        if (png.isEmpty() || ! staging.getChildFile (name).replaceWithData (png.getData(), png.getSize()))
            return false;

        names.add (name);
        return true;
    }

    int size() const { return names.size(); }

    juce::Result commit()
    {
        if (! target.createDirectory())
            return juce::Result::fail ("cannot make the folder " + target.getFullPathName());

        for (const auto& name : names)
            if (! staging.getChildFile (name).moveFileTo (target.getChildFile (name)))
                return juce::Result::fail ("cannot move " + name + " into " + target.getFullPathName());

        return juce::Result::ok();
    }

private:
    juce::File target, staging;
    juce::StringArray names;
    PictureEncoder encoder;
};

/** What the program sent, as a Standard MIDI File with millisecond ticks. */
class StagedMidi
{
public:
    juce::Result write (const juce::File& targetFile, const std::vector<RenderPorts::Sent>& sent)
    {
        target = targetFile;
        temp = std::make_unique<juce::TemporaryFile> (target);

        // 1000 ticks per quarter note at 60 beats per minute: a tick is a millisecond.
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::textMetaEvent (3, "Vorna Demo Lab to the controller"), 0.0);
        track.addEvent (juce::MidiMessage::tempoMetaEvent (1000000), 0.0);

        for (const auto& s : sent)
        {
            auto message = s.message;
            message.setTimeStamp ((double) ((s.time + RenderTime::perMillisecond / 2) / RenderTime::perMillisecond));
            track.addEvent (message);
        }

        juce::MidiFile file;
        file.setTicksPerQuarterNote (1000);
        file.addTrack (track);

        juce::FileOutputStream out (temp->getFile());

        if (! out.openedOk() || ! file.writeTo (out, 0))
            return juce::Result::fail ("cannot write " + target.getFullPathName());

        out.flush();

        if (out.getStatus().failed())
            return juce::Result::fail ("cannot write " + target.getFullPathName() + ": " + out.getStatus().getErrorMessage());

        return juce::Result::ok();
    }

    juce::Result commit()
    {
        return temp->overwriteTargetFileWithTemporary()
                   ? juce::Result::ok()
                   : juce::Result::fail ("cannot move the finished MIDI file into place at " + target.getFullPathName());
    }

private:
    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temp;
};

//==============================================================================
/** The progress line: updated in place on a terminal, else a line every ten seconds of performance. */
class Progress
{
public:
    Progress (std::ostream& o, bool isTerminal, RenderTime::Time totalTime)
        : out (o), terminal (isTerminal), total (totalTime), shown (total > progressThreshold),
          step ((terminal ? 1 : 10) * RenderTime::perSecond), nextReport (step)
    {
    }

    void update (RenderTime::Time done)
    {
        if (! shown || done < nextReport || done >= total)
            return;

        nextReport += step;
        const auto text = juce::String (programName) + ": " + juce::String (RenderTime::toSeconds (done), 1) + " of "
                        + juce::String (RenderTime::toSeconds (total), 1) + " s";

        if (terminal)
            out << "\r" << text << std::flush;
        else
            out << text << std::endl;
    }

    /** Clears the line updated in place. */
    void finish()
    {
        if (shown && terminal)
            out << "\r" << juce::String::repeatedString (" ", 60) << "\r" << std::flush;
    }

private:
    std::ostream& out;
    const bool terminal;
    const RenderTime::Time total;
    const bool shown;
    const RenderTime::Time step;
    RenderTime::Time nextReport;
};

bool isSampleSet (const juce::File& folder)
{
    return folder.getChildFile ("pads").isDirectory() && folder.getChildFile ("buttons").isDirectory()
        && folder.getChildFile ("longSlider").isDirectory();
}

juce::String seconds (RenderTime::Time t)
{
    return juce::String (RenderTime::toSeconds (t), 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + " s";
}

//==============================================================================
int render (const Options& options, std::ostream& messages, bool terminal, const std::atomic<bool>* interrupted)
{
    auto error = [&messages] (const juce::String& what)
    {
        messages << programName << ": " << what << std::endl;
        return RenderCommand::failed;
    };

    PerformanceFile performance;

    if (auto read = PerformanceFile::read (options.input, performance); read.failed())
        return error (options.input.getFullPathName() + ": " + read.getErrorMessage());

    const auto length = performance.length;

    // The times asked for, on the performance clock (compared before they are converted,
    // which a huge number would overflow).
    auto isWithin = [length] (double t) { return t * (double) RenderTime::perSecond <= (double) length + 0.5; };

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

    std::sort (muteToggles.begin(), muteToggles.end());

    // Pictures are taken and named on whole milliseconds.
    std::vector<juce::int64> pictureTimes;

    for (auto t : options.pngAt)
    {
        if (auto r = checkTime ("--png-at", t); r.failed())
            return error (r.getErrorMessage());

        pictureTimes.push_back (std::llround (t * 1000.0));
    }

    if (options.pngEvery > 0.0)
    {
        for (juce::int64 k = 0; isWithin ((double) k * options.pngEvery); ++k)
        {
            if (pictureTimes.size() >= maxPictures)
                return error ("--png-every " + juce::String (options.pngEvery) + " asks for more than "
                              + juce::String ((juce::int64) maxPictures) + " pictures");

            pictureTimes.push_back (std::llround ((double) k * options.pngEvery * 1000.0));
        }
    }

    std::sort (pictureTimes.begin(), pictureTimes.end());
    pictureTimes.erase (std::unique (pictureTimes.begin(), pictureTimes.end()), pictureTimes.end());

    std::vector<RenderTime::Time> snapshotTimes;

    for (auto ms : pictureTimes)
        snapshotTimes.push_back (std::min ((RenderTime::Time) ms * RenderTime::perMillisecond, length));

    // The sample set.
    const auto samples = options.samples != juce::File() ? options.samples : SampleSet::findDefaultFolder();

    if (! isSampleSet (samples))
        return error ("no sample set in " + samples.getFullPathName()
                      + " (the build leaves one beside the program; give another with --samples DIR)");

    // The outputs, staged.
    std::unique_ptr<StagedWav> wav;
    std::unique_ptr<StagedPictures> pictures;
    std::unique_ptr<StagedMidi> midi;

    if (options.wav != juce::File())
    {
        if (auto r = checkTarget (options.wav, false); r.failed())
            return error (r.getErrorMessage());

        wav = std::make_unique<StagedWav>();

        if (auto r = wav->open (options.wav); r.failed())
            return error (r.getErrorMessage());
    }

    if (options.pngDir != juce::File())
    {
        if (auto r = checkTarget (options.pngDir, true); r.failed())
            return error (r.getErrorMessage());

        pictures = std::make_unique<StagedPictures>();

        if (auto r = pictures->open (options.pngDir); r.failed())
            return error (r.getErrorMessage());
    }

    if (options.midiOut != juce::File())
    {
        if (auto r = checkTarget (options.midiOut, false); r.failed())
            return error (r.getErrorMessage());

        midi = std::make_unique<StagedMidi>();
    }

    // The render.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    Progress progress (messages, terminal, length);
    OfflineRenderer renderer (samples, performance, std::move (muteToggles));
    auto pictureTime = pictureTimes.begin();
    juce::String failure;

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

            failure = "cannot write " + options.wav.getFullPathName();
            return false;
        };

    if (pictures != nullptr)
        sinks.snapshot = [&] (RenderTime::Time, const juce::Image& image)
        {
            if (pictures->write (*pictureTime++, image))
                return true;

            failure = "cannot write pictures beside " + options.pngDir.getFullPathName();
            return false;
        };

    const auto completed = renderer.run (snapshotTimes, sinks);
    progress.finish();

    if (! completed)
        return error (failure);

    // Everything is complete before anything moves into place.
    if (wav != nullptr)
        if (auto r = wav->finish(); r.failed())
            return error (r.getErrorMessage());

    if (midi != nullptr)
        if (auto r = midi->write (options.midiOut, renderer.getSent()); r.failed())
            return error (r.getErrorMessage());

    if (wav != nullptr)
        if (auto r = wav->commit(); r.failed())
            return error (r.getErrorMessage());

    if (midi != nullptr)
        if (auto r = midi->commit(); r.failed())
            return error (r.getErrorMessage());

    if (pictures != nullptr)
        if (auto r = pictures->commit(); r.failed())
            return error (r.getErrorMessage());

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
int RenderCommand::run (const juce::StringArray& args, std::ostream& messages, bool messagesAreTerminal,
                        const std::atomic<bool>* interrupted)
{
    Options options;

    if (auto parsed = parseOptions (args, options); parsed.failed())
    {
        messages << programName << ": " << parsed.getErrorMessage() << "\n\n" << usage() << std::flush;
        return badUsage;
    }

    if (options.help)
    {
        messages << usage() << std::flush;
        return succeeded;
    }

    return render (options, messages, messagesAreTerminal, interrupted);
}

juce::String RenderCommand::pictureName (juce::int64 milliseconds)
{
    return "surface-" + juce::String (milliseconds).paddedLeft ('0', 7) + ".png";
}

juce::String RenderCommand::usage()
{
    return "usage: vorna-render PERFORMANCE.mid [options]\n"
           "\n"
           "Plays a recorded controller performance (a Standard MIDI File, format 0 or 1, of what\n"
           "the controller sends) through Vorna Demo Lab without a controller or sound card, and\n"
           "writes what the program would play, show and send. The same file always gives the\n"
           "same bytes.\n"
           "\n"
           "  --wav FILE            the sound: 32-bit float stereo WAV at 44100 Hz\n"
           "  --png-dir DIR         pictures of the whole surface (726 x 549 PNG), named\n"
           "                        surface-<milliseconds, 7 digits>.png, taken\n"
           "    --png-every SECONDS   every SECONDS from the start, and/or\n"
           "    --png-at T1,T2,...    at these times, in seconds\n"
           "  --midi-out FILE       what the program sends to the controller (preset command,\n"
           "                        answers, level feedback): a Standard MIDI File whose ticks\n"
           "                        are milliseconds\n"
           "  --mute-at T1,T2,...   toggles the Audio menu's mute at these times, in seconds\n"
           "  --samples DIR         the sample set (default: the one beside the program)\n"
           "  --help                this text\n"
           "\n"
           "Exit status: 0 done, 1 the input or an output failed (nothing is written), 2 bad usage.\n";
}
