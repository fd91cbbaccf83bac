#include "tools/render/PictureEncoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace
{
constexpr int compressionLevel = 3;

// JUCE keeps an RGB pixel blue first everywhere but on the Mac.
#if JUCE_LITTLE_ENDIAN && ! JUCE_MAC
constexpr bool rgbStoredBlueFirst = true;
#else
constexpr bool rgbStoredBlueFirst = false;
#endif

void appendBytes (png_structp png, png_bytep data, png_size_t size)
{
    static_cast<juce::MemoryBlock*> (png_get_io_ptr (png))->append (data, size);
}

void flushNothing (png_structp) {}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (da.width * da.pixelStride);

    for (int y = 0; y < da.height; ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), rowBytes) != 0)
            return false;

    return true;
}

/** The colour of the pixel at `pixel` (x, y) of `data`, as getPixelColour gives it. */
juce::Colour colourAt (const juce::Image::BitmapData& data, const juce::uint8* pixel, int x, int y)
{
    switch (data.pixelFormat)
    {
        case juce::Image::RGB:  return juce::Colour (*reinterpret_cast<const juce::PixelRGB*> (pixel));
        case juce::Image::ARGB: return juce::Colour (reinterpret_cast<const juce::PixelARGB*> (pixel)->getUnpremultiplied());
        case juce::Image::SingleChannel:
        case juce::Image::UnknownFormat:
        default:                return data.getPixelColour (x, y);
    }
}

/** The rows of `image` as RGB bytes, top to bottom, read straight from its pixel data. */
std::vector<png_byte> rgbRows (const juce::Image::BitmapData& data)
{
    std::vector<png_byte> rgb ((size_t) (data.width * data.height * 3));
    auto* out = rgb.data();

    for (int y = 0; y < data.height; ++y)
    {
        const auto* pixel = data.getLinePointer (y);

        for (int x = 0; x < data.width; ++x, pixel += data.pixelStride)
        {
            const auto colour = colourAt (data, pixel, x, y);
            *out++ = colour.getRed();
            *out++ = colour.getGreen();
            *out++ = colour.getBlue();
        }
    }

    return rgb;
}

/** libpng reports errors by jumping back here: no C++ object lives between the two. */
bool writeRows (png_structp png, png_infop info, juce::MemoryBlock& bytes, int width, int height, png_bytepp rows, bool bgr)
{
    if (setjmp (png_jmpbuf (png)))
        return false;

    png_set_write_fn (png, &bytes, appendBytes, flushNothing);
    png_set_compression_level (png, compressionLevel);
    png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8, PNG_COLOR_TYPE_RGB,
                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info (png, info);

    if (bgr)
        png_set_bgr (png);

    png_write_image (png, rows);
    png_write_end (png, info);
    return true;
}
} // namespace

bool PictureEncoder::encodePng (const juce::Image& image, juce::MemoryBlock& bytes)
{
    bytes.reset();

    if (! image.isValid())
        return false;

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    std::vector<png_bytep> rows ((size_t) data.height);

    // An RGB image's rows go to libpng as they lie in memory, blue first (libpng copies each
    // row before it swaps the bytes); any other format is converted first.
    const auto asStored = rgbStoredBlueFirst && data.pixelFormat == juce::Image::RGB && data.pixelStride == 3;
    std::vector<png_byte> rgb;

    if (! asStored)
        rgb = rgbRows (data);

    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = asStored ? const_cast<png_bytep> (data.getLinePointer ((int) y))
                           : rgb.data() + y * (size_t) data.width * 3;

    auto png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto info = png != nullptr ? png_create_info_struct (png) : nullptr;
    const auto written = info != nullptr && writeRows (png, info, bytes, data.width, data.height, rows.data(), asStored);
    png_destroy_write_struct (&png, &info);

    if (! written)
        bytes.reset();

    return written;
}

const juce::MemoryBlock& PictureEncoder::encode (const juce::Image& image)
{
    if (! samePixels (image, previous))
    {
        previous = image;
        encodePng (image, previousBytes);
    }

    return previousBytes;
}
