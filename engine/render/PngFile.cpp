/*
 * Builds a complete PNG in memory and then writes it to disk in one go. Write checks the
 * dimensions, Deflate filters and compresses the rows, PutChunk frames the header, the packed
 * pixels and the end marker, and PutBigEndian lays out the numbers in them. The file is opened
 * only once all bytes exist, so a refused size or a failed compression leaves a file already at
 * that path as it was.
 */
#include "engine/render/PngFile.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Shifts from the top byte down, so the order is the same on every host: 540 is appended as 00 00
// 02 1C.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// A chunk: length, type, data, CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
    PutBigEndian(out, static_cast<uint32_t>(size));
    // An offset rather than a pointer, because the inserts below may reallocate the buffer. The
    // CRC starts here, past the length field, hence size + 4 bytes.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(size + 4));
    PutBigEndian(out, static_cast<uint32_t>(crc));
}

// Every row with the "sub" filter (each byte minus the one a pixel to its left): flat colours and
// gradients become runs of zeros, which the fastest deflate setting packs well.
bool Deflate(int width, int height, int channels, const uint8_t* pixels, std::vector<uint8_t>& packed) {
    const size_t row = static_cast<size_t>(width) * static_cast<size_t>(channels);
    // One extra byte per row holds the filter type: a 540-pixel RGBA row takes 2161 bytes.
    std::vector<uint8_t> filtered((row + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = pixels + row * static_cast<size_t>(y);
        uint8_t* out = filtered.data() + (row + 1) * static_cast<size_t>(y);
        out[0] = 1;
        // The first pixel has no left neighbour and is stored as it is. Differences wrap modulo
        // 256 (3 after 5 gives 254), and the neighbour is read from the unfiltered input.
        for (size_t i = 0; i < row; ++i)
            out[1 + i] = static_cast<uint8_t>(in[i] - (i >= static_cast<size_t>(channels) ? in[i - channels] : 0));
    }
    // The worst-case size, so compress2 cannot run out of room. It replaces size with the length
    // really used, and the second resize trims to that.
    uLongf size = compressBound(static_cast<uLong>(filtered.size()));
    packed.resize(size);
    if (compress2(packed.data(), &size, filtered.data(), static_cast<uLong>(filtered.size()), Z_BEST_SPEED) != Z_OK)
        return false;
    packed.resize(size);
    return true;
}

}  // namespace

bool PngFile::Write(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
                    std::string& error) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
        error = path + ": cannot write a " + std::to_string(width) + "×" + std::to_string(height) + "×" +
                std::to_string(channels) + " image as PNG";
        return false;
    }
    std::vector<uint8_t> packed;
    if (!Deflate(width, height, channels, pixels, packed)) {
        error = path + ": the image could not be compressed";
        return false;
    }
    static constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> file(kSignature.begin(), kSignature.end());
    // 64 covers the 57 bytes around the packed data: 8 of signature, 25 of IHDR and 12 each for
    // the IDAT and IEND framing.
    file.reserve(packed.size() + 64);
    std::vector<uint8_t> header;
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header, static_cast<uint32_t>(height));
    // 8 bits per channel, truecolour (2) or truecolour with alpha (6), deflate, sub-filtered rows, not interlaced.
    header.insert(header.end(), {8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
    PutChunk(file, "IHDR", header.data(), header.size());
    PutChunk(file, "IDAT", packed.data(), packed.size());
    PutChunk(file, "IEND", nullptr, 0);

    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    // The flush is checked because fwrite may only have filled the stdio buffer, and a write error
    // can first show here.
    if (!f || std::fwrite(file.data(), 1, file.size(), f.get()) != file.size() || std::fflush(f.get()) != 0) {
        error = path + ": cannot write the PNG (missing folder or no permission?)";
        return false;
    }
    return true;
}
