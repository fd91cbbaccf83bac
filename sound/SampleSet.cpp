/*
 * Locates the sample folder and turns its WAV files into readers. Opening a bank or the loop first
 * checks that the folder can be listed, then walks and sorts it, and passes each chosen file
 * through one opening step. Failures are not returned as errors: they become warning lines and
 * raise a problem count shared by the const open methods, so opening the same damaged bank twice
 * counts its problems twice.
 */
#include "sound/SampleSet.h"

#include "sound/WavHeaderGuard.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>

namespace
{
void warn (std::ostream& warnings, const juce::String& line)
{
    warnings << line.toStdString() << std::endl;
}

juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

/** Empty when `folder` can be listed; otherwise why not. */
juce::String whyNotListable (const juce::File& folder)
{
    // Opening the folder directly gives a reason through errno, which a walk that merely yields no
    // entries would not.
    if (auto* dir = ::opendir (folder.getFullPathName().toRawUTF8()))
    {
        ::closedir (dir);
        return {};
    }

    return std::strerror (errno);
}

/** Every "*.wav" entry below `folder` that is not a folder, in ascending order of the path
    relative to it. A sub-folder that cannot be listed, and a sub-folder named like a
    sample (whose samples are taken like any sub-folder's), each get one line. */
juce::Array<juce::File> wavFilesIn (const juce::File& folder, std::ostream& warnings)
{
    // Symbolic links are followed, but one that leads back into its own parents does not make the
    // walk endless.
    constexpr auto noCycles = juce::File::FollowSymlinks::noCycles;
    juce::Array<juce::File> files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findDirectories, noCycles))
    {
        const auto subFolder = entry.getFile();
        const auto notListable = whyNotListable (subFolder);

        // Warned about but not added to the problem count, which this free function cannot reach.
        if (notListable.isNotEmpty())
            warn (warnings, "VornaDemo: cannot list sample folder " + quoted (subFolder) + ": " + notListable);

        if (subFolder.getFileName().matchesWildcard ("*.wav", ! juce::File::areFileNamesCaseSensitive()))
            warn (warnings, "VornaDemo: " + quoted (subFolder) + " is a folder named like a sample; the samples in it are taken");
    }

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*.wav", juce::File::findFiles, noCycles))
        files.add (entry.getFile());

    // Directory order is up to the file system, so sorting is what keeps slot numbers stable. The
    // comparison is by character, not by number: "10.wav" comes before "2.wav".
    std::sort (files.begin(), files.end(), [&folder] (const juce::File& a, const juce::File& b)
    {
        return a.getRelativePathFrom (folder).compare (b.getRelativePathFrom (folder)) < 0;
    });

    return files;
}

} // namespace

//==============================================================================
juce::Array<juce::File> SampleSet::placesBeside (const juce::File& program)
{
    const auto programFolder = program.getParentDirectory();
    // For a program at /opt/demo/bin/app this gives /opt/demo/bin/audio, then
    // /opt/demo/share/vornademo/audio.
    return { programFolder.getChildFile ("audio"), programFolder.getChildFile ("../share/vornademo/audio") };
}

juce::Array<juce::File> SampleSet::defaultPlaces()
{
    // JUCE's currentExecutableFile comes from argv[0], which names a file in the current
    // folder when the program was started by name through PATH; hostApplicationPath reads
    // /proc/self/exe, the real file with every link resolved.
    return placesBeside (juce::File::getSpecialLocation (juce::File::hostApplicationPath));
}

juce::File SampleSet::findDefaultFolder()
{
    const auto places = defaultPlaces();

    // Only being a folder is tested, so an empty audio folder beside the program still wins over
    // the installed one.
    for (const auto& place : places)
        if (place.isDirectory())
            return place;

    return places.getFirst();
}

juce::String SampleSet::describeNotFound (const juce::Array<juce::File>& places)
{
    juce::StringArray quotedPlaces;

    for (const auto& place : places)
        quotedPlaces.add (quoted (place));

    return "no sample set found; looked in " + quotedPlaces.joinIntoString (" and ");
}

// The stream is held by reference and must outlive the set.
SampleSet::SampleSet (const juce::File& f, std::ostream& w) : folder (f), warnings (w) {}

std::vector<SampleSet::Reader> SampleSet::openBank (int bank) const
{
    std::vector<Reader> slots;

    // A bank out of range gives an empty list with no warning and no problem counted.
    if (bank < 0 || bank >= numBanks)
        return slots;

    const auto bankFolder = folder.getChildFile ("pads").getChildFile (juce::String (bank));

    if (! canWalk (bankFolder))
        return slots;

    // Failed files are pushed as null: if the second of three is damaged, the third still sits at
    // index 2.
    for (const auto& file : wavFilesIn (bankFolder, warnings))
        slots.push_back (openSample (file));

    return slots;
}

SampleSet::Reader SampleSet::openCheer() const
{
    return openSample (folder.getChildFile ("buttons").getChildFile ("cheer.wav"));
}

std::vector<SampleSet::Reader> SampleSet::openLoop() const
{
    std::vector<Reader> slots;
    const auto loopFolder = folder.getChildFile ("longSlider");

    if (! canWalk (loopFolder))
        return slots;

    // The name test is case-sensitive, so "funky drummer.wav" is passed over.
    for (const auto& file : wavFilesIn (loopFolder, warnings))
        if (file.getFileName().contains ("Funky Drummer"))
            slots.push_back (openSample (file));

    // Empty means that no name matched. A matching file that failed to open left a null slot and
    // was already counted, so it does not count again here.
    if (slots.empty())
    {
        warn (warnings, "VornaDemo: no loop sample (a .wav file whose name contains \"Funky Drummer\") in " + quoted (loopFolder));
        ++problems;
    }

    return slots;
}

SampleSet::Reader SampleSet::openSample (const juce::File& file) const
{
    auto reader = WavHeaderGuard::open (file, warnings);

    // Only the counting happens here, as the guard is handed the warning stream itself.
    if (reader == nullptr)
        ++problems;

    return reader;
}

bool SampleSet::canWalk (const juce::File& walked) const
{
    // Tested before listing so that an absent folder gets its own message; returning at once keeps
    // it to one problem.
    if (! walked.isDirectory())
    {
        warn (warnings, "VornaDemo: missing sample folder " + quoted (walked));
        ++problems;
        return false;
    }

    const auto notListable = whyNotListable (walked);

    if (notListable.isNotEmpty())
    {
        warn (warnings, "VornaDemo: cannot list sample folder " + quoted (walked) + ": " + notListable);
        ++problems;
        return false;
    }

    return true;
}
