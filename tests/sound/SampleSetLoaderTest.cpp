// The loader: the built set read through it, and small damaged sets made in a
// temporary folder.

#include "sound/SampleSet.h"

#include "SampleSetPlan.h"
#include "WavWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The path is a string macro from the build, and juce::File expects it to be absolute. Tests only
// read from this folder; anything damaged is made in a TempSet instead.
juce::File builtSet()
{
    return juce::File (VORNA_BUILT_SAMPLE_SET);
}

// Splits what has been written so far and leaves the stream unchanged. A newline at the end adds
// no empty entry, so "a\nb\n" gives two lines and the size of the result equals the number of
// warnings.
std::vector<std::string> linesOf (const std::ostringstream& stream)
{
    std::vector<std::string> lines;
    std::istringstream in (stream.str());

    for (std::string line; std::getline (in, line);)
        lines.push_back (line);

    return lines;
}

//==============================================================================
/** A folder in the shipped layout, made of small WAV files, removed afterwards. */
class TempSet
{
public:
    // createTempFile only picks an unused name and creates nothing on disk, so the folder has to
    // be made here before anything is written into it.
    TempSet() : folder (juce::File::createTempFile ("vorna-sample-set")) { folder.createDirectory(); }
    ~TempSet() { folder.deleteRecursively(); }

    const juce::File& getFolder() const noexcept { return folder; }

    /** A sound 16-bit stereo file of `frames` frames at 44100 Hz, in the plain layout:
        RIFF header, "fmt " (18 bytes) at 12, "data" header at 38, samples from 46. */
    static std::vector<std::uint8_t> wav (int frames, int channels = 2, int rate = 44100)
    {
        // With an 18-byte format chunk the offsets add up as 12 + 8 + 18 = 38 for the "data"
        // header and 38 + 8 = 46 for the first sample. At the default two channels a frame takes 4
        // bytes, so wav (100) holds 400 bytes of audio in a file of 446. The damage cases patch
        // and cut at these offsets, so a change of layout here breaks them.
        samplegen::SampleItem item { "x.wav", samplegen::Encoding::pcm16, channels, rate, frames, 18,
                                     { "fmt ", "data" }, samplegen::Sound::recorded, {}, -20.0 };
        samplegen::Audio audio (channels, frames, rate);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                audio[c][(size_t) i] = 0.25 * std::sin (0.05 * i);

        return samplegen::WavWriter::encode (item, audio);
    }

    /** A 32-bit float mono file of `frames` frames, frame `at` holding `value`. */
    static std::vector<std::uint8_t> floatWav (int frames, int at, double value)
    {
        samplegen::SampleItem item { "x.wav", samplegen::Encoding::float32, 1, 44100, frames, 18,
                                     { "fmt ", "data" }, samplegen::Sound::recorded, {}, -20.0 };
        samplegen::Audio audio (1, frames, 44100);

        for (int i = 0; i < frames; ++i)
            audio[0][(size_t) i] = i == at ? value : 0.25 * std::sin (0.05 * i);

        return samplegen::WavWriter::encode (item, audio);
    }

    // Overwrites four bytes in place, lowest byte first, as RIFF stores numbers: 384001 is
    // 0x0005DC01 and becomes 01 DC 05 00. The vector does not grow and nothing checks the range,
    // so `at` + 4 must not pass its end.
    static void put32 (std::vector<std::uint8_t>& bytes, size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + (size_t) i] = (std::uint8_t) (v >> (8 * i));
    }

    // Keeps only the low 16 bits of `v`. In the layout of wav() the tests use it for the format
    // tag at 20, the channel count at 22 and the bits per sample at 34.
    static void put16 (std::vector<std::uint8_t>& bytes, size_t at, std::uint32_t v)
    {
        bytes[at] = (std::uint8_t) v;
        bytes[at + 1] = (std::uint8_t) (v >> 8);
    }

    // Creates the folders on the way, so a path may be nested. The stream is closed on return, so
    // the bytes are on disk before a loader opens the file. The checks are EXPECT and not ASSERT
    // because ASSERT can only be used in functions that return void.
    juce::File write (const juce::String& path, const std::vector<std::uint8_t>& bytes) const
    {
        const auto file = folder.getChildFile (path);
        file.getParentDirectory().createDirectory();
        // A FileOutputStream on an existing file continues at its end, so an old file has to go
        // first or the new bytes would be added to it.
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk()) << file.getFullPathName();

        // An empty vector's data() may be null, which write() must not be given.
        if (! bytes.empty())
        {
            EXPECT_TRUE (out.write (bytes.data(), bytes.size())) << file.getFullPathName();
        }

        return file;
    }

private:
    juce::File folder;
};

/** `bytes` with a chunk appended whose header claims `claimed` bytes and which holds
    `held` zero bytes, the RIFF size updated. */
std::vector<std::uint8_t> withChunk (std::vector<std::uint8_t> bytes, const char* id, std::uint32_t claimed, size_t held)
{
    // Copies exactly four characters, so `id` must have at least four. Since `claimed` and `held`
    // are separate, a test can write a header that lies about its chunk.
    bytes.insert (bytes.end(), id, id + 4);
    bytes.resize (bytes.size() + 4);
    TempSet::put32 (bytes, bytes.size() - 4, claimed);
    bytes.resize (bytes.size() + held, 0);
    // The RIFF size counts everything after its own first 8 bytes. Keeping it right means that the
    // appended chunk is the only thing that can be wrong with the file.
    TempSet::put32 (bytes, 4, (std::uint32_t) bytes.size() - 8);
    return bytes;
}

/** `bytes` with a whole chunk appended (padded if odd), the RIFF size updated. */
std::vector<std::uint8_t> withChunk (std::vector<std::uint8_t> bytes, const char* id, const std::string& body)
{
    // The first call writes just the header, with the body's true length, and the body follows.
    // The padding byte counts towards the RIFF size but not towards the chunk's: a body of 3 bytes
    // claims 3 and takes up 4. The RIFF size is therefore written again once everything is in
    // place.
    auto result = withChunk (std::move (bytes), id, (std::uint32_t) body.size(), 0);
    result.insert (result.end(), body.begin(), body.end());

    if (body.size() % 2 != 0)
        result.push_back (0);

    TempSet::put32 (result, 4, (std::uint32_t) result.size() - 8);
    return result;
}

// An empty slot becomes -1, which no real length can be. The tests give their files different
// lengths, so one comparison shows which files were taken, in which order, and where the empty
// slots are.
std::vector<juce::int64> lengthsOf (const std::vector<SampleSet::Reader>& slots)
{
    std::vector<juce::int64> lengths;

    for (auto& r : slots)
        lengths.push_back (r == nullptr ? -1 : r->lengthInSamples);

    return lengths;
}
} // namespace

//==============================================================================
TEST (SampleSetLoader, ReadsTheWholeBuiltSetWithoutAWarning)
{
    std::ostringstream warnings;
    const SampleSet set (builtSet(), warnings);

    for (int b = 0; b < SampleSet::numBanks; ++b)
    {
        // The size alone proves little, because a damaged file still takes up a slot; the loop
        // below therefore checks each reader for null as well.
        const auto slots = set.openBank (b);
        ASSERT_EQ (slots.size(), 16u) << "bank " << b;

        for (auto& r : slots)
            EXPECT_NE (r, nullptr);
    }

    EXPECT_NE (set.openCheer(), nullptr);
    const auto loop = set.openLoop();
    ASSERT_EQ (loop.size(), 1u);
    ASSERT_NE (loop[0], nullptr);
    // One bar of sixteen sixteenths at 6784 frames each: 16 * 6784 = 108544.
    EXPECT_EQ (loop[0]->lengthInSamples, 108544);
    // Checked last, because opening a bank, the cheer or the loop can itself write a warning.
    EXPECT_EQ (warnings.str(), "");
}

TEST (SampleSetLoader, EveryEncodingDecodesToWhatTheGeneratorWrote)
{
    const char* const paths[] = {
        "pads/0/00 Kick.wav",           // 16-bit stereo
        "pads/1/00 Maraca.wav",         // 16-bit mono
        "pads/1/09 Bongo Low.wav",      // 16-bit mono at 22050 Hz
        "pads/1/05 Kit Cowbell.wav",    // 24-bit stereo
        "pads/2/11 Bell D.wav",         // 32-bit float
        "pads/2/08 Marimba D.wav",      // chunks between "fmt " and "data"
        "buttons/cheer.wav",            // 16-byte format chunk
    };

    const samplegen::DrumKits kits (VORNA_DRUMKITS_DIR);

    for (auto path : paths)
    {
        SCOPED_TRACE (path);
        const auto* item = samplegen::SampleSetPlan::find (path);
        ASSERT_NE (item, nullptr);

        std::ostringstream warnings;
        const auto reader = WavHeaderGuard::open (builtSet().getChildFile (path), warnings);
        ASSERT_NE (reader, nullptr) << warnings.str();
        EXPECT_EQ (reader->sampleRate, item->sampleRate);
        EXPECT_EQ ((int) reader->numChannels, item->numChannels);
        // This and the channel count come from the plan and not from the file, and the buffer
        // below is sized from the plan too, so a wrong length has to stop the test here.
        ASSERT_EQ (reader->lengthInSamples, item->numFrames);

        juce::AudioBuffer<float> buffer (item->numChannels, item->numFrames);
        ASSERT_TRUE (reader->read (&buffer, 0, item->numFrames, 0, true, true));

        // The plan's sound is rendered again and passed through the writer's own rounding, which
        // gives the values the file should hold rather than the ideal ones. They are interleaved:
        // frame i of channel c is at i * numChannels + c.
        const auto expected = samplegen::WavWriter::storedValues (*item, samplegen::SampleSetPlan::render (*item, kits));
        // Mismatches are counted so that a wrong decoder gives one failure per file and not one
        // per sample. The tolerance of 5.0e-8 is below half a step of 24-bit audio (1 / 2^23 is
        // about 1.19e-7), so a sample that is off by a single step counts.
        int mismatches = 0;

        for (int i = 0; i < item->numFrames; ++i)
            for (int c = 0; c < item->numChannels; ++c)
                if (std::abs (buffer.getSample (c, i) - expected[(size_t) (i * item->numChannels + c)]) > 5.0e-8f)
                    ++mismatches;

        EXPECT_EQ (mismatches, 0);
    }
}

TEST (SampleSetLoader, TakesBankFilesInAscendingRelativePathOrder)
{
    // The frame counts are the expected ranks, 100 for the first file up to 500 for the last. The
    // files are written in a different order, so taking them in order of creation would fail.
    TempSet set;
    // Sorted by relative path: a space sorts before the folder separator, digits
    // before letters, and a folder named like a WAV file is walked into, not taken.
    set.write ("pads/0/10.wav", TempSet::wav (500));
    set.write ("pads/0/02/x.wav", TempSet::wav (300));
    set.write ("pads/0/01.wav", TempSet::wav (100));
    set.write ("pads/0/02 y.wav", TempSet::wav (200));
    set.write ("pads/0/03.wav/z.wav", TempSet::wav (400));
    set.write ("pads/0/notes.txt", { 'h', 'i' });

    std::ostringstream warnings;
    EXPECT_EQ (lengthsOf (SampleSet (set.getFolder(), warnings).openBank (0)),
               (std::vector<juce::int64> { 100, 200, 300, 400, 500 }));
    EXPECT_EQ (linesOf (warnings), (std::vector<std::string> {
        "VornaDemo: \"" + set.getFolder().getChildFile ("pads/0/03.wav").getFullPathName().toStdString()
            + "\" is a folder named like a sample; the samples in it are taken" }));
}

TEST (SampleSetLoader, DamagedFileLeavesAnEmptySlotAndOneWarning)
{
    using Bytes = std::vector<std::uint8_t>;

    struct Case
    {
        const char* what;
        std::function<Bytes()> bytes;
        const char* reason;
    };

    // Builds a case that changes a few bytes of a sound 100-frame file. `change` is captured by
    // value because it is a parameter that is gone by the time the returned function runs, and
    // each call starts from a fresh copy of the file.
    const auto patched = [] (std::function<void (Bytes&)> change)
    {
        return [change]
        {
            auto b = TempSet::wav (100);
            change (b);
            return b;
        };
    };

    // The numbers in the reasons follow from the 446-byte file of wav (100). Cut to 200 bytes, it
    // keeps 200 - 46 = 154 of its 400 data bytes; cut to 24, it keeps 4 of the 18 format bytes.
    // The RIFF sizes 38 and 30 are the shortened lengths 46 and 38 less 8. The value -1.0e35 still
    // fits a float, so it is reported as too large and not as infinite.
    const Case cases[] = {
        { "an empty file",            [] { return Bytes(); },                                  "the file is empty" },
        { "not WAV at all",           [] { return Bytes { 'I', 'D', '3', 4, 0, 0, 0 }; },      "not a RIFF WAVE file" },
        { "cut inside the data",      [] { auto b = TempSet::wav (100); b.resize (200); return b; },
                                      "the \"data\" chunk claims 400 bytes but the file holds only 154" },
        { "cut inside the header",    [] { auto b = TempSet::wav (100); b.resize (24); return b; }, "the \"fmt \" chunk claims 18 bytes" },
        { "a sample rate of 0",       patched ([] (Bytes& b) { TempSet::put32 (b, 24, 0); }),          "sample rate 0 Hz" },
        { "a sample rate of billions",patched ([] (Bytes& b) { TempSet::put32 (b, 24, 3000000000u); }), "sample rate 3000000000 Hz" },
        { "a rate just too high",     patched ([] (Bytes& b) { TempSet::put32 (b, 24, 384001); }),      "sample rate 384001 Hz" },
        { "zero channels",            patched ([] (Bytes& b) { TempSet::put16 (b, 22, 0); }),          "0 channels" },
        { "three channels",           patched ([] (Bytes& b) { TempSet::put16 (b, 22, 3); }),          "3 channels" },
        { "more data than it holds",  patched ([] (Bytes& b) { TempSet::put32 (b, 42, 0x7ffffff0u); }), "claims 2147483632 bytes" },
        { "an empty data chunk",      [] { auto b = TempSet::wav (100); TempSet::put32 (b, 42, 0); TempSet::put32 (b, 4, 38); b.resize (46); return b; },
                                      "no sample frames" },
        { "a metadata chunk claiming more than the file holds",
                                      [] { return withChunk (TempSet::wav (100), "bext", 0x7ffffff0u, 8); },
                                      "the \"bext\" chunk claims 2147483632 bytes" },
        { "an empty unknown chunk before the data",
                                      [] { auto b = TempSet::wav (100); b.resize (38); return withChunk (withChunk (b, "abcd", 0, 0), "data", 4, 4); },
                                      "the WAV reader stops at the empty \"abcd\" chunk at byte 38" },
        { "no data chunk",            [] { auto b = TempSet::wav (100); b.resize (38); TempSet::put32 (b, 4, 30); return b; }, "no \"data\" chunk" },
        { "12-bit samples",           patched ([] (Bytes& b) { TempSet::put16 (b, 34, 12); }),         "unsupported encoding (format 1, 12 bits)" },
        { "a float sample that is not a number",
                                      [] { return TempSet::floatWav (100, 37, std::numeric_limits<double>::quiet_NaN()); },
                                      "a sample value that is not a finite number at frame 37" },
        { "an infinite float sample", [] { return TempSet::floatWav (5000, 4099, std::numeric_limits<double>::infinity()); },
                                      "not a finite number at frame 4099" },
        { "a float sample far beyond full scale",
                                      [] { return TempSet::floatWav (100, 12, -1.0e35); },
                                      "a sample value of -1e+35 at frame 12, far beyond full scale" },
        { "a negative infinite float sample at the very end",
                                      [] { return TempSet::floatWav (100, 99, -std::numeric_limits<double>::infinity()); },
                                      "not a finite number at frame 99" },
        { "a compressed format",      patched ([] (Bytes& b) { TempSet::put16 (b, 20, 2); }),          "unsupported encoding (format 2, 16 bits)" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempSet set;
        // The damaged file sits between two sound ones of different length, so the result shows
        // both that its slot stays empty and that the file after it is still loaded into the third
        // slot.
        set.write ("pads/1/a.wav", TempSet::wav (100));
        const auto damaged = set.write ("pads/1/b.wav", c.bytes());
        set.write ("pads/1/c.wav", TempSet::wav (300));

        std::ostringstream warnings;
        // The SampleSet is a temporary that ends with this statement, while the readers are used
        // on the next line, so they must not depend on the set that opened them.
        const auto slots = SampleSet (set.getFolder(), warnings).openBank (1);
        EXPECT_EQ (lengthsOf (slots), (std::vector<juce::int64> { 100, -1, 300 }));

        const auto lines = linesOf (warnings);
        ASSERT_EQ (lines.size(), 1u) << warnings.str();
        // rfind with position 0 matches only at the start of the line, so this is a test for a
        // prefix. The reason after it may be any part of the rest, which lets a case give just the
        // words that matter.
        EXPECT_EQ (lines[0].rfind ("VornaDemo: skipping damaged sample \"" + damaged.getFullPathName().toStdString() + "\": ", 0), 0u) << lines[0];
        EXPECT_NE (lines[0].find (c.reason), std::string::npos) << lines[0];
    }
}

TEST (SampleSetLoader, XmlMetadataIsSkippedNotParsed)
{
    // JUCE's reader would hand these to its XML parser: the first recurses once per
    // element and overflows the stack, the second ends in half a UTF-8 character,
    // which the parser reads past.
    std::string deep;

    for (int i = 0; i < 200000; ++i)
        deep += "<a>";

    // Both bodies have an even length, 200000 * 3 = 600000 bytes and 6 bytes, so neither needs
    // padding. The byte 0xef opens a three-byte UTF-8 character whose other two bytes are missing.
    const std::pair<const char*, std::string> chunks[] = {
        { "iXML", deep },
        { "axml", std::string ("<x>\xba\x19\xef", 6) },
    };

    for (auto& [id, body] : chunks)
    {
        SCOPED_TRACE (id);
        TempSet set;
        const auto file = set.write ("x.wav", withChunk (TempSet::wav (100), id, body));

        std::ostringstream warnings;
        const auto reader = WavHeaderGuard::open (file, warnings);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 100);
        // Skipping a metadata chunk is normal and must stay silent, unlike a chunk whose claimed
        // size runs past the end of the file.
        EXPECT_EQ (warnings.str(), "");
    }
}

TEST (SampleSetLoader, WarningLineNamesTheFileAndWhy)
{
    TempSet set;
    auto bytes = TempSet::wav (10);
    TempSet::put32 (bytes, 24, 0);
    const auto file = set.write ("x.wav", bytes);

    std::ostringstream warnings;
    EXPECT_EQ (WavHeaderGuard::open (file, warnings), nullptr);
    // Compares the whole output, including the newline at the end and the absence of a second
    // line. The guard writes this line itself, with no SampleSet involved.
    EXPECT_EQ (warnings.str(), "VornaDemo: skipping damaged sample \"" + file.getFullPathName().toStdString() + "\": sample rate 0 Hz\n");
}

TEST (SampleSetLoader, MissingPiecesGiveOneLineEachAndNoSlots)
{
    TempSet set;
    set.write ("pads/0/a.wav", TempSet::wav (100));
    set.write ("pads/2/a.wav", TempSet::wav (100));

    std::ostringstream warnings;
    const SampleSet samples (set.getFolder(), warnings);

    // A missing bank gives no slots at all, whereas a damaged file gives an empty one. Bank 2 is
    // opened further down to show that the gap does not stop a later bank from loading.
    EXPECT_EQ (samples.openBank (1).size(), 0u);
    EXPECT_EQ (samples.openCheer(), nullptr);
    EXPECT_EQ (samples.openLoop().size(), 0u);
    EXPECT_EQ (samples.openBank (2).size(), 1u);

    const auto folder = set.getFolder().getFullPathName().toStdString();
    // The order is that of the calls above. Other tests here leave pieces out as well and expect
    // no line for those they never open, so a missing piece is reported when it is asked for.
    EXPECT_EQ (linesOf (warnings), (std::vector<std::string> {
        "VornaDemo: missing sample folder \"" + folder + "/pads/1\"",
        "VornaDemo: missing sample \"" + folder + "/buttons/cheer.wav\"",
        "VornaDemo: missing sample folder \"" + folder + "/longSlider\"",
    }));
    EXPECT_EQ (samples.getProblemCount(), 3);
}

TEST (SampleSetLoader, TheSetIsLookedForBesideTheRealExecutable)
{
    // Beside the program, then in the installed layout.
    EXPECT_EQ (SampleSet::placesBeside (juce::File ("/opt/vorna/bin/VornaDemo")),
               juce::Array<juce::File> ({ juce::File ("/opt/vorna/bin/audio"), juce::File ("/opt/vorna/share/vornademo/audio") }));

    // From /proc/self/exe, whatever the current folder and argv[0] say.
    const auto real = juce::File (juce::String (std::filesystem::read_symlink ("/proc/self/exe").string()));
    // Resolving the link in the test itself gives the path of the running test program, so the
    // comparison holds wherever the build puts it.
    EXPECT_EQ (SampleSet::defaultPlaces(), SampleSet::placesBeside (real));

    const auto message = SampleSet::describeNotFound (SampleSet::placesBeside (juce::File ("/opt/vorna/bin/VornaDemo")));
    EXPECT_EQ (message, "no sample set found; looked in \"/opt/vorna/bin/audio\" and \"/opt/vorna/share/vornademo/audio\"");
}

TEST (SampleSetLoader, LoopTakesOnlyFilesNamedFunkyDrummer)
{
    // Each length marks one file. Those of 400 to 700 frames must be left out: two differ only in
    // letter case, one has another name, and one is valid WAV data under a .txt name. Sub-folders
    // are searched, and "more/" sorts after the capital F, which puts C last.
    TempSet set;
    set.write ("longSlider/Funky Drummer B.wav", TempSet::wav (200));
    set.write ("longSlider/Funky Drummer A.wav", TempSet::wav (100));
    set.write ("longSlider/more/Funky Drummer C.wav", TempSet::wav (300));
    set.write ("longSlider/funky drummer.wav", TempSet::wav (400));
    set.write ("longSlider/FUNKY DRUMMER.wav", TempSet::wav (500));
    set.write ("longSlider/Break.wav", TempSet::wav (600));
    set.write ("longSlider/Funky Drummer.txt", TempSet::wav (700));

    std::ostringstream warnings;
    EXPECT_EQ (lengthsOf (SampleSet (set.getFolder(), warnings).openLoop()), (std::vector<juce::int64> { 100, 200, 300 }));
    EXPECT_EQ (warnings.str(), "");

    // Here the folder exists but holds no file with the right name. That yields an empty loop and
    // one line, whereas above the unsuitable files were passed over silently because others
    // matched.
    TempSet none;
    none.write ("longSlider/Break.wav", TempSet::wav (600));
    std::ostringstream noLoop;
    EXPECT_TRUE (SampleSet (none.getFolder(), noLoop).openLoop().empty());
    EXPECT_EQ (linesOf (noLoop).size(), 1u);
}

//==============================================================================
namespace
{
/** Runs `load` on a thread of its own and gives up after five seconds, first releasing a
    loader that waits on `fifo` (as opening a FIFO does until a writer comes) by opening
    it for writing. Returns whether `load` finished in time. */
bool finishesInTime (const std::function<void()>& load, const juce::File& fifo)
{
    // The future of std::async waits for its thread when it is destroyed, so a stuck loader cannot
    // simply be abandoned; it has to be released first. Waiting for it also keeps the caller's
    // variables, which `load` uses by reference, alive until the thread is done.
    auto done = std::async (std::launch::async, load);

    if (done.wait_for (std::chrono::seconds (5)) == std::future_status::ready)
        return true;

    // Without O_NONBLOCK, opening for writing would itself wait for a reader. With it, the call
    // fails at once with -1 if nobody has the FIFO open for reading, and then there is nothing to
    // close.
    const auto writer = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
    done.wait();

    if (writer >= 0)
        ::close (writer);

    return false;
}

/** Takes the effective user id of "nobody" while it lives, when the test runs as root, who
    may list any folder whatever its permissions. */
struct AsUnprivilegedUser
{
    AsUnprivilegedUser()
    {
        if (wasRoot)
        {
            EXPECT_EQ (::seteuid (65534), 0);
        }
    }

    ~AsUnprivilegedUser()
    {
        // Only the effective id was changed, so the real id is still root and the process may
        // switch back.
        if (wasRoot)
        {
            EXPECT_EQ (::seteuid (0), 0);
        }
    }

    // Initialised before the constructor's body runs, so it records the id from before the switch.
    // Asking again in the destructor would give 65534, and root would never be restored.
    const bool wasRoot = ::geteuid() == 0;
};
} // namespace

TEST (SampleSetLoader, OpensOnlyRegularFilesAndNamesAnythingElseInOneLine)
{
    struct Case
    {
        const char* what;
        const char* path;
        std::function<void (const juce::File&)> make;
        const char* says;
    };

    const auto fifo = [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0644), 0); };
    // A symbolic link stands in for a device node, since making a real one needs root. The
    // expected text names a character device, so the loader has to judge what the link leads to
    // and not the link.
    const auto device = [] (const juce::File& f) { ASSERT_TRUE (juce::File ("/dev/null").createSymbolicLink (f, true)); };
    const auto folder = [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory().wasOk()); };

    // A folder in the place of the cheer is refused, although a folder in a bank with a name
    // ending in .wav is searched for samples: the cheer is one fixed path.
    const Case cases[] = {
        { "a FIFO in a bank",      "pads/0/b.wav",                      fifo,   "a FIFO, not a sample file" },
        { "a device in a bank",    "pads/0/b.wav",                      device, "a character device, not a sample file" },
        { "a FIFO as the cheer",   "buttons/cheer.wav",                 fifo,   "a FIFO, not a sample file" },
        { "a folder as the cheer", "buttons/cheer.wav",                 folder, "a folder, not a sample file" },
        { "a FIFO as the loop",    "longSlider/Funky Drummer FIFO.wav", fifo,   "a FIFO, not a sample file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempSet set;
        set.write ("pads/0/a.wav", TempSet::wav (100));
        set.write ("pads/0/c.wav", TempSet::wav (300));
        set.write ("longSlider/Funky Drummer.wav", TempSet::wav (400));
        const auto odd = set.getFolder().getChildFile (c.path);
        odd.getParentDirectory().createDirectory();
        c.make (odd);

        std::ostringstream warnings;
        std::vector<juce::int64> bank, loop;
        // Starts as true so that the check for false below passes only if the loader really ran
        // and found no cheer.
        bool cheer = true;

        ASSERT_TRUE (finishesInTime ([&]
        {
            const SampleSet samples (set.getFolder(), warnings);
            bank = lengthsOf (samples.openBank (0));
            cheer = samples.openCheer() != nullptr;
            loop = lengthsOf (samples.openLoop());
        }, odd)) << "the loader waited on the FIFO";

        // The slot stays, so that the notes after it keep their numbers.
        using Lengths = std::vector<juce::int64>;
        const juce::String path (c.path);
        EXPECT_EQ (bank, (path.startsWith ("pads") ? Lengths { 100, -1, 300 } : Lengths { 100, 300 }));
        EXPECT_FALSE (cheer);
        // "Funky Drummer FIFO.wav" comes before "Funky Drummer.wav" because a space sorts before a
        // full stop, so the empty slot is the first one.
        EXPECT_EQ (loop, (path.startsWith ("longSlider") ? Lengths { -1, 400 } : Lengths { 400 }));

        const auto expected = "VornaDemo: skipping \"" + odd.getFullPathName().toStdString() + "\": " + c.says;
        const auto lines = linesOf (warnings);
        EXPECT_EQ (std::count (lines.begin(), lines.end(), expected), 1) << warnings.str();
        // The set has no cheer unless the case itself puts something there, so the other cases get
        // a second line about the missing cheer.
        EXPECT_EQ (lines.size(), path.startsWith ("buttons") ? 1u : 2u) << "and the missing cheer: " << warnings.str();
    }
}

TEST (SampleSetLoader, AFolderThatCannotBeListedGetsOneLine)
{
    // The bank's pads fall silent and the later banks move down, as for a missing bank; the
    // line says why. Likewise for a sub-folder, whose samples are left out.
    TempSet set;
    set.write ("pads/0/a.wav", TempSet::wav (100));
    set.write ("pads/1/a.wav", TempSet::wav (200));
    set.write ("pads/2/a.wav", TempSet::wav (300));
    set.write ("pads/2/locked/b.wav", TempSet::wav (400));
    set.write ("pads/2/open/c.wav", TempSet::wav (500));

    const auto bank1 = set.getFolder().getChildFile ("pads/1");
    const auto locked = set.getFolder().getChildFile ("pads/2/locked");
    // Mode 0 takes away listing and entering, for the owner too unless that is root. The modes are
    // put back after loading, or TempSet could not empty these folders when the test runs as an
    // ordinary user.
    ASSERT_EQ (::chmod (bank1.getFullPathName().toRawUTF8(), 0), 0);
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0), 0);

    std::ostringstream warnings;
    std::vector<std::vector<juce::int64>> banks;
    {
        // The inner block limits the switch to the loading. The real user is back before the modes
        // are restored, which only the owner of the folders or root may do.
        AsUnprivilegedUser nobody;
        const SampleSet samples (set.getFolder(), warnings);

        for (int b = 0; b < 3; ++b)
            banks.push_back (lengthsOf (samples.openBank (b)));
    }

    ::chmod (bank1.getFullPathName().toRawUTF8(), 0755);
    ::chmod (locked.getFullPathName().toRawUTF8(), 0755);

    // The locked sub-folder leaves no -1 between 300 and 500: files that cannot be listed get no
    // slot, whereas a damaged file that was found keeps one.
    EXPECT_EQ (banks, (std::vector<std::vector<juce::int64>> { { 100 }, {}, { 300, 500 } }));
    EXPECT_EQ (linesOf (warnings), (std::vector<std::string> {
        "VornaDemo: cannot list sample folder \"" + bank1.getFullPathName().toStdString() + "\": Permission denied",
        "VornaDemo: cannot list sample folder \"" + locked.getFullPathName().toStdString() + "\": Permission denied",
    }));
}
