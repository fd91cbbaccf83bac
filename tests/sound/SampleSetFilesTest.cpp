// The sample set that the build leaves beside the program, checked byte by byte: the
// files of each bank, their encodings, rates, lengths and RIFF chunk layouts, and the
// notice of the recorded kits' authors and licences beside them.

#include "SampleSetPlan.h"
#include "SampleSetWriter.h"
#include "WavWriter.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
juce::File builtSet()
{
    return juce::File (VORNA_BUILT_SAMPLE_SET);
}

//==============================================================================
/** A RIFF WAVE file taken apart by hand, independent of any WAV reader. */
struct RiffFile
{
    struct Chunk
    {
        std::string id;
        size_t body;        // offset of the chunk's body in the file
        std::uint32_t size; // as its header says, without the pad byte
    };

    std::vector<std::uint8_t> bytes;
    std::vector<Chunk> chunks;
    std::string problem;    // empty when the structure is exact

    // Walks the chunks from byte 12, after "RIFF", the size and "WAVE". A file that cannot be read
    // leaves no bytes and so ends up with the header problem and no chunks, which makes the format
    // accessors below return 0.
    explicit RiffFile (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        bytes.assign ((const std::uint8_t*) block.getData(), (const std::uint8_t*) block.getData() + block.getSize());

        // The size test comes first because text (8) reads up to byte 11.
        if (bytes.size() < 12 || text (0) != "RIFF" || text (8) != "WAVE")
        {
            problem = "no RIFF WAVE header";
            return;
        }

        // The RIFF size leaves out the eight bytes of id and size: a file of 108 bytes must say
        // 100. The walk goes on after a mismatch, so the chunks can still be inspected.
        if (u32 (4) != bytes.size() - 8)
            problem = "RIFF size " + std::to_string (u32 (4)) + " for a file of " + std::to_string (bytes.size()) + " bytes";

        size_t pos = 12;

        // Eight bytes must remain for a chunk's id and size. For example, a chunk at 12 with size
        // 5 has its body at 20, and the next chunk starts at 12 + 8 + 5 + 1 = 26.
        while (pos + 8 <= bytes.size())
        {
            const auto size = u32 (pos + 4);
            chunks.push_back ({ text (pos), pos + 8, size });
            pos += 8 + size + (size & 1);   // odd-sized chunks carry a pad byte
        }

        // Catches both a few bytes left over and a last chunk that claims more than the file
        // holds, which carries pos past the end. An earlier size problem is kept, since it was
        // found first.
        if (pos != bytes.size() && problem.empty())
            problem = "the chunks do not end where the file ends";
    }

    std::string text (size_t at) const                   { return std::string (bytes.begin() + (long) at, bytes.begin() + (long) at + 4); }
    // Little-endian, lowest byte first: 44 AC 00 00 in hex reads as AC44, which is 44100. Each
    // byte is widened before its shift so that the top one cannot run into an int's sign bit. The
    // caller keeps `at` within the file.
    std::uint32_t u32 (size_t at) const                  { return (std::uint32_t) bytes[at] | (std::uint32_t) bytes[at + 1] << 8 | (std::uint32_t) bytes[at + 2] << 16 | (std::uint32_t) bytes[at + 3] << 24; }
    std::uint16_t u16 (size_t at) const                  { return (std::uint16_t) (bytes[at] | bytes[at + 1] << 8); }

    // Returns the first chunk with this id, or null. The pointer goes into `chunks`, so it is good
    // only while this RiffFile lives.
    const Chunk* find (const std::string& id) const
    {
        for (auto& c : chunks)
            if (c.id == id)
                return &c;

        return nullptr;
    }

    std::vector<std::string> ids() const
    {
        std::vector<std::string> result;

        for (auto& c : chunks)
            result.push_back (c.id);

        return result;
    }

    // What the format chunk says (0 for a file without one).
    int fmt (size_t offset, int size) const
    {
        const auto* c = find ("fmt ");
        // The last field read below, the bit depth, ends at byte 16, so a shorter format chunk
        // counts as none.
        return c == nullptr || c->size < 16 ? 0 : (size == 2 ? (int) u16 (c->body + offset) : (int) u32 (c->body + offset));
    }

    int formatTag() const       { return fmt (0, 2); }
    int channels() const        { return fmt (2, 2); }
    int rate() const            { return fmt (4, 4); }
    int bits() const            { return fmt (14, 2); }

    int frames() const
    {
        const auto* data = find ("data");
        // One sample for each channel: 24-bit stereo gives 2 * 24 / 8 = 6 bytes. Without a usable
        // format chunk this is 0, which the next line must catch before dividing.
        const auto frameBytes = channels() * bits() / 8;
        return data == nullptr || frameBytes == 0 ? 0 : (int) (data->size / (std::uint32_t) frameBytes);
    }

    double seconds() const      { return rate() == 0 ? 0.0 : (double) frames() / rate(); }

    std::string encoding() const
    {
        // The text doubles as the key of the encoding tables in BanksMatchTheirFormatTable, so a
        // change of wording here must be made there too.
        const auto kind = formatTag() == 3 ? "float" : (formatTag() == 1 ? "PCM" : "tag " + std::to_string (formatTag()));
        return std::to_string (bits()) + "-bit " + kind + ", " + std::to_string (channels()) + " ch, " + std::to_string (rate()) + " Hz";
    }
};

/** The files of bank `bank`, in the order the program takes them. */
juce::Array<juce::File> bankFiles (int bank)
{
    const auto folder = builtSet().getChildFile ("pads/" + juce::String (bank));
    auto files = folder.findChildFiles (juce::File::findFiles, true, "*.wav");
    // The search promises no order of its own, so the files are sorted by their path within the
    // bank's folder, subfolders included.
    std::sort (files.begin(), files.end(), [&folder] (const juce::File& a, const juce::File& b)
    {
        return a.getRelativePathFrom (folder).compare (b.getRelativePathFrom (folder)) < 0;
    });
    return files;
}

// Sixteen files in each of four banks, the cheer and one loop make the 66 that
// EveryFileIsExactRiff expects. The cheer is added without looking whether it exists; if it is
// absent, RiffFile reports a missing header.
std::vector<juce::File> allFiles()
{
    std::vector<juce::File> files;

    for (int b = 0; b < 4; ++b)
        for (auto& f : bankFiles (b))
            files.push_back (f);

    files.push_back (builtSet().getChildFile ("buttons/cheer.wav"));

    for (auto& f : builtSet().getChildFile ("longSlider").findChildFiles (juce::File::findFiles, true, "*.wav"))
        files.push_back (f);

    return files;
}
} // namespace

//==============================================================================
TEST (SampleSetFiles, EveryFileIsExactRiff)
{
    const auto files = allFiles();
    ASSERT_EQ (files.size(), 66u);

    bool sawOddChunk = false;

    for (auto& file : files)
    {
        const RiffFile riff (file);
        EXPECT_EQ (riff.problem, "") << file.getFullPathName();

        for (auto& c : riff.chunks)
            sawOddChunk |= (c.size % 2 == 1);
    }

    EXPECT_TRUE (sawOddChunk) << "no odd-sized chunk: the padding rule is never exercised";
}

TEST (SampleSetFiles, BanksMatchTheirFormatTable)
{
    struct Row
    {
        int bank;
        // Number of files for each encoding. The whole map is compared, so an encoding that is not
        // listed fails the row just as a wrong count does.
        std::map<std::string, int> encodings;
        double shortest, longest;   // seconds
    };

    const Row rows[] = {
        { 0, { { "16-bit PCM, 2 ch, 44100 Hz", 16 } }, 0.6, 2.4 },
        { 1, { { "16-bit PCM, 1 ch, 44100 Hz", 7 }, { "16-bit PCM, 1 ch, 22050 Hz", 1 },
               { "16-bit PCM, 2 ch, 44100 Hz", 5 }, { "24-bit PCM, 2 ch, 44100 Hz", 3 } }, 0.043, 2.0 },
        { 2, { { "16-bit PCM, 2 ch, 44100 Hz", 11 }, { "24-bit PCM, 2 ch, 44100 Hz", 3 },
               { "32-bit float, 2 ch, 44100 Hz", 2 } }, 0.272, 2.395 },
        { 3, { { "16-bit PCM, 2 ch, 44100 Hz", 16 } }, 0.322, 2.733 },
    };

    for (auto& row : rows)
    {
        SCOPED_TRACE ("bank " + std::to_string (row.bank));
        const auto files = bankFiles (row.bank);
        ASSERT_EQ (files.size(), 16);

        std::map<std::string, int> encodings;
        double shortest = 1.0e9, longest = 0.0;

        for (auto& file : files)
        {
            const RiffFile riff (file);
            ++encodings[riff.encoding()];
            shortest = std::min (shortest, riff.seconds());
            longest = std::max (longest, riff.seconds());
        }

        EXPECT_EQ (encodings, row.encodings);

        // The shortest and the longest lengths of the row both occur (to the nearest frame).
        EXPECT_NEAR (shortest, row.shortest, 0.5 / 44100.0);
        // Half a frame is about 11.3 microseconds. For bank 3, 2.733 s is 120525.3 frames, so a
        // file of 120525 frames passes and one of 120526 does not.
        EXPECT_NEAR (longest, row.longest, 0.5 / 44100.0);
    }
}

TEST (SampleSetFiles, BankOrderIsPadOrder)
{
    for (int b = 0; b < 4; ++b)
    {
        const auto files = bankFiles (b);
        // Stops here on a wrong count, because the loop below indexes all sixteen.
        ASSERT_EQ (files.size(), 16);

        for (int k = 0; k < 16; ++k)
            EXPECT_TRUE (files[k].getFileName().startsWith (juce::String (k).paddedLeft ('0', 2) + " "))
                << "pad " << k << " of bank " << b << " is " << files[k].getFileName();
    }
}

TEST (SampleSetFiles, LoopAndCheerHaveTheirExactLengths)
{
    const auto loops = builtSet().getChildFile ("longSlider").findChildFiles (juce::File::findFiles, true, "*.wav");
    ASSERT_EQ (loops.size(), 1);
    EXPECT_TRUE (loops[0].getFileName().contains ("Funky Drummer"));

    const RiffFile loop (loops[0]);
    EXPECT_EQ (loop.encoding(), "16-bit PCM, 2 ch, 44100 Hz");
    EXPECT_EQ (loop.frames(), 108544);

    const RiffFile cheer (builtSet().getChildFile ("buttons/cheer.wav"));
    EXPECT_EQ (cheer.encoding(), "16-bit PCM, 1 ch, 44100 Hz");
    EXPECT_EQ (cheer.frames(), 11110);
}

TEST (SampleSetFiles, FormatChunksAre18BytesButTheCheers16)
{
    for (auto& file : allFiles())
    {
        const RiffFile riff (file);
        const auto* fmt = riff.find ("fmt ");
        ASSERT_NE (fmt, nullptr) << file.getFullPathName();

        if (file.getFileName() == "cheer.wav")
        {
            EXPECT_EQ (fmt->size, 16u);
        }
        else
        {
            EXPECT_EQ (fmt->size, 18u) << file.getFullPathName();
            // The two bytes after the 16 common ones give the size of any format extension, and 0
            // means that none follows. The cheer's 16-byte chunk ends before this field.
            EXPECT_EQ (riff.u16 (fmt->body + 16), 0) << "cbSize of " << file.getFullPathName();
        }

        EXPECT_LE (riff.seconds(), 10.0) << file.getFullPathName();
    }
}

TEST (SampleSetFiles, ExtraChunksAreSpreadOverTheSet)
{
    std::set<std::string> extras;

    for (auto& file : allFiles())
    {
        const RiffFile riff (file);
        const auto ids = riff.ids();
        extras.insert (ids.begin(), ids.end());

        if (riff.formatTag() == 3)
        {
            EXPECT_NE (riff.find ("fact"), nullptr) << "float file without \"fact\": " << file.getFullPathName();
        }

        // Only bank 2's pads 8 to 10 have chunks between "fmt " and "data".
        const auto fmt = std::find (ids.begin(), ids.end(), "fmt ");
        const auto data = std::find (ids.begin(), ids.end(), "data");
        // Also fails when "fmt " is absent, since its iterator is then the end and cannot come
        // before `data`.
        ASSERT_TRUE (fmt < data) << file.getFullPathName();

        const auto folder = file.getParentDirectory().getFileName();
        // Takes the number from the start of the name, so "08 ..." gives 8. Names without one give
        // 0, and the folder test already rules those files out.
        const auto pad = file.getFileName().getIntValue();
        const auto between = folder == "2" && pad >= 8 && pad <= 10;
        // Neighbouring chunks are 1 apart and one chunk between them makes it 2. Comparing with
        // `between` checks both ways: pads 8 to 10 must have such a chunk and the other files must
        // not.
        EXPECT_EQ (data - fmt > 1, between) << file.getFullPathName();
    }

    // Ids are compared with their case, so "JUNK" and "junk" must both occur. A set counts an id
    // once however many files carry it.
    for (auto id : { "smpl", "LIST", "bext", "JUNK", "junk", "fact", "_PMX" })
        EXPECT_EQ (extras.count (id), 1u) << "no file has a \"" << id << "\" chunk";
}

TEST (SampleSetFiles, BuiltSetIsWhatTheGeneratorMakesNow)
{
    // Byte for byte: the generator is deterministic and the build left a fresh set.
    const samplegen::DrumKits kits (VORNA_DRUMKITS_DIR);

    for (auto& item : samplegen::SampleSetPlan::items())
    {
        const auto expected = samplegen::WavWriter::encode (item, samplegen::SampleSetPlan::render (item, kits));
        juce::MemoryBlock actual;
        ASSERT_TRUE (builtSet().getChildFile (item.path).loadFileAsData (actual)) << item.path;
        // The sizes are compared first, as std::equal reads expected.size() bytes from `actual`.
        EXPECT_TRUE (actual.getSize() == expected.size()
                     && std::equal (expected.begin(), expected.end(), (const std::uint8_t*) actual.getData()))
            << item.path;
    }
}

TEST (SampleSetFiles, NoticeBesideTheSetNamesEveryKitItsAuthorsAndLicence)
{
    // Beside the WAV files, not one of them (the loader takes only *.wav), and in step with
    // the package's copyright file: each kit's folder and authors appear there too.
    const auto notice = builtSet().getChildFile (samplegen::SampleSetWriter::noticeName);
    ASSERT_TRUE (notice.existsAsFile());
    EXPECT_FALSE (notice.hasFileExtension ("wav"));
    const auto text = notice.loadFileAsString();
    EXPECT_EQ (text.toStdString(), samplegen::SampleSetWriter::notice());

    const auto copyright = juce::File ("/usr/share/doc/hydrogen-drumkits/copyright").loadFileAsString();
    ASSERT_TRUE (copyright.isNotEmpty()) << "the package's copyright file is missing";

    for (auto& kit : samplegen::DrumKits::kits())
    {
        SCOPED_TRACE (kit.title);
        EXPECT_TRUE (text.contains (kit.title) && text.contains (kit.authors) && text.contains ("Licence:  " + kit.licence));
        EXPECT_TRUE (copyright.contains (juce::String (kit.folder).replaceCharacter (' ', '?') + ".h2drumkit"));
        EXPECT_TRUE (copyright.contains ("Copyright: " + kit.authors));
    }

    // Every recorded file of the set is listed under its kit.
    for (auto& item : samplegen::SampleSetPlan::items())
    {
        if (item.sound == samplegen::Sound::recorded || item.sound == samplegen::Sound::groove)
        {
            // The indent and the line break pin down the whole line, so a path that is merely part
            // of a longer one does not count.
            EXPECT_TRUE (text.contains ("    " + item.path + "\n")) << item.path;
        }
    }
}

TEST (SampleSetFiles, GeneratorStopsWithAClearMessageWithoutTheKits)
{
    // No silent fallback: without the recorded kits nothing is written and the message
    // says what is missing and where it was looked for.
    const auto folder = juce::File::createTempFile ("vorna-no-kits");
    const samplegen::DrumKits nowhere ("/nonexistent/drumkits");
    std::ostringstream errors;

    EXPECT_FALSE (samplegen::SampleSetWriter::write (folder.getFullPathName().toStdString(), nowhere, errors));
    // createTempFile only picks an unused name and creates nothing, so a folder found here could
    // only have come from write.
    EXPECT_FALSE (folder.exists());
    EXPECT_NE (errors.str().find ("hydrogen-drumkits"), std::string::npos) << errors.str();
    EXPECT_NE (errors.str().find ("/nonexistent/drumkits/The Black Pearl 1.0/drumkit.xml"), std::string::npos) << errors.str();
}
