/*
 * Checks the files of a render against one another and against what is on the disk. findClash()
 * compares them in pairs and leaves the options alone, while resolveOutputs() looks at each output
 * by itself and rewrites its path in the options. Both rely on realPath(), which also copes with
 * an output that does not exist yet.
 */
#include "tools/render/RenderTargets.h"

#include "performance/FileKind.h"

#include <climits>
#include <cstdlib>

namespace
{
/** The path with every link and ".." resolved, as far as it exists. */
juce::File realPath (const juce::File& file)
{
    char resolved[PATH_MAX];

    if (::realpath (file.getFullPathName().toRawUTF8(), resolved) != nullptr)
        return juce::File (juce::String::fromUTF8 (resolved));

    // Not there yet: its folder, resolved, and its name.
    if (::realpath (file.getParentDirectory().getFullPathName().toRawUTF8(), resolved) != nullptr)
        return juce::File (juce::String::fromUTF8 (resolved)).getChildFile (file.getFileName());

    // With the folder missing too, the path stays as given; resolveOutputs() then refuses it for
    // its missing folder.
    return file;
}

struct Named
{
    const char* option; // nullptr for the input
    juce::File file;

    juce::String describe() const
    {
        return option != nullptr ? juce::String (option) : juce::String ("the input");
    }
};

// The input comes first, and findClash() counts on that: in a pair, only the first file can be the
// input. Outputs not asked for are left out, as their empty paths would otherwise equal one
// another.
std::vector<Named> namedFiles (const RenderOptions& options)
{
    std::vector<Named> files { { nullptr, options.input } };

    for (const auto& [option, file] : { std::pair { "--wav", &options.wav },
                                        std::pair { "--midi-out", &options.midiOut },
                                        std::pair { "--png-dir", &options.pngDir } })
        if (*file != juce::File())
            files.push_back ({ option, *file });

    return files;
}
} // namespace

//==============================================================================
juce::Result RenderTargets::findClash (const RenderOptions& options)
{
    const auto files = namedFiles (options);

    for (size_t i = 0; i < files.size(); ++i)
    {
        for (size_t j = i + 1; j < files.size(); ++j)
        {
            const auto& a = files[i];
            const auto& b = files[j];

            // Both tests are needed. Paths catch two names for a file not there yet, such as "out"
            // and "./out"; identity catches two hard links, whose real paths differ.
            if (realPath (a.file) != realPath (b.file) && ! FileKind::of (a.file).isSameFileAs (FileKind::of (b.file)))
                continue;

            if (a.option == nullptr)
                return juce::Result::fail (b.describe() + " names the input, " + a.file.getFullPathName()
                                           + ", which the render would replace");

            return juce::Result::fail (a.describe() + " and " + b.describe() + " name the same file, "
                                       + b.file.getFullPathName());
        }
    }

    return juce::Result::ok();
}

juce::Result RenderTargets::resolveOutputs (RenderOptions& options)
{
    // The pairs hold pointers into `options`, so assigning through `file` below changes the
    // caller's options.
    for (auto [file, isFolder] : { std::pair { &options.wav, false },
                                   std::pair { &options.midiOut, false },
                                   std::pair { &options.pngDir, true } })
    {
        if (*file == juce::File())
            continue;

        auto cannotWrite = [file] (const juce::String& why)
        {
            return juce::Result::fail ("cannot write " + file->getFullPathName() + ": " + why);
        };

        const auto kind = FileKind::of (*file);
        const auto wanted = isFolder ? FileKind::Type::folder : FileKind::Type::regular;

        if (kind.type == FileKind::Type::unreadable)
            return cannotWrite (kind.description);

        // A target that does not exist yet passes; only something of the wrong kind is refused.
        if (kind.exists() && kind.type != wanted)
            return cannotWrite ("it is " + kind.description + ", not " + (isFolder ? "a folder" : "a file")
                                + "; it is left as it is");

        const auto resolved = realPath (*file);

        // The folder checked is that of the resolved path: for a link to an existing file, the one
        // the link leads to. The staging folder is later made beside the path stored here.
        if (! resolved.getParentDirectory().isDirectory())
            return cannotWrite ("its folder does not exist");

        *file = resolved;
    }

    return juce::Result::ok();
}
