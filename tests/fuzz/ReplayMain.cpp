// Feeds every file of a seed corpus through a fuzz target once, without libFuzzer, so
// that an ordinary build and CTest check that no input of the corpus crashes.
//
//   <target>_replay <corpus folder or file>...

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

int main (int argc, char* argv[])
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;

    for (int i = 1; i < argc; ++i)
    {
        if (fs::is_directory (argv[i]))
        {
            for (const auto& entry : fs::recursive_directory_iterator (argv[i]))
                if (entry.is_regular_file())
                    files.push_back (entry.path());
        }
        else
        {
            files.emplace_back (argv[i]);
        }
    }

    if (files.empty())
    {
        std::cerr << "replay: no corpus files given" << std::endl;
        return 1;
    }

    for (const auto& file : files)
    {
        std::ifstream in (file, std::ios::binary);
        const std::vector<uint8_t> bytes { std::istreambuf_iterator<char> (in), {} };
        LLVMFuzzerTestOneInput (bytes.data(), bytes.size());
    }

    std::cout << "replayed " << files.size() << " inputs" << std::endl;
    return 0;
}
