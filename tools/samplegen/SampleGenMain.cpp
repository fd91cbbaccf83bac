// Makes the program's sample set and writes it in the shipped layout.
//
//   VornaSampleGen <folder> [--kits <drumkits folder>]
//
// <folder> is e.g. <build>/VornaDemo_artefacts/Release/audio; the drumkits folder is where
// Debian's hydrogen-drumkits package puts its kits (/usr/share/hydrogen/data/drumkits).
// The output is the same, byte for byte, on every run.

#include "SampleSetWriter.h"

#include <iostream>
#include <string>

int main (int argc, char* argv[])
{
    auto kits = samplegen::DrumKits::defaultFolder();

    if (argc == 4 && std::string (argv[2]) == "--kits")
        kits = argv[3];
    else if (argc != 2)
    {
        std::cerr << "usage: VornaSampleGen <output folder> [--kits <drumkits folder>]" << std::endl;
        return 2;
    }

    return samplegen::SampleSetWriter::write (argv[1], samplegen::DrumKits (kits), std::cerr) ? 0 : 1;
}
