// Reads a clip back with giflib's own decoder, and the picture a clip should
// show for a screen, for the clip tests.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/crc.h"
#include "gfx/device.h"
#include "platform/media/clip.h"

namespace qv::test {

// A whole GIF in memory (DGifSlurp).
struct DecodedGif {
    GifFileType* gif = nullptr;
    std::string error;

    explicit DecodedGif(const std::string& path) {
        int code = 0;
        gif = DGifOpenFileName(path.c_str(), &code);
        if (!gif) {
            error = std::string("cannot open: ") + GifErrorString(code);
            return;
        }
        if (DGifSlurp(gif) != GIF_OK)
            error = std::string("cannot decode: ") + GifErrorString(gif->Error);
    }
    DecodedGif(const DecodedGif&) = delete;
    DecodedGif& operator=(const DecodedGif&) = delete;
    ~DecodedGif() {
        int code = 0;
        if (gif) DGifCloseFile(gif, &code);
    }

    bool ok() const { return gif && error.empty(); }
    int width() const { return gif->SWidth; }
    int height() const { return gif->SHeight; }
    int frames() const { return gif->ImageCount; }
    const SavedImage& image(int i) const { return gif->SavedImages[i]; }
    GraphicsControlBlock control(int i) const {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = -1;
        gcb.DelayTime = -1;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        return gcb;
    }
    // The start of every frame, in hundredths, counted from the first.
    std::vector<uint64_t> starts_cs() const {
        std::vector<uint64_t> starts;
        uint64_t t = 0;
        for (int i = 0; i < frames(); ++i) {
            starts.push_back(t);
            t += static_cast<uint64_t>(control(i).DelayTime);
        }
        return starts;
    }
    uint64_t total_cs() const {
        uint64_t t = 0;
        for (int i = 0; i < frames(); ++i)
            t += static_cast<uint64_t>(control(i).DelayTime);
        return t;
    }
    // Whether the clip loops for ever (the NETSCAPE2.0 block with count 0).
    bool loops() const {
        if (frames() == 0) return false;
        const SavedImage& first = image(0);
        for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
            const ExtensionBlock& b = first.ExtensionBlocks[i];
            const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::string(reinterpret_cast<const char*>(b.Bytes), 11) == "NETSCAPE2.0" &&
                data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 &&
                data.Bytes[2] == 0)
                return true;
        }
        return false;
    }
};

// Draws frame i over `canvas` as a viewer does (its rectangle, leaving the
// transparent colour's pixels as they were).
inline void composite(const DecodedGif& g, int i, std::vector<uint8_t>& canvas) {
    const SavedImage& im = g.image(i);
    const GifImageDesc& d = im.ImageDesc;
    const int transparent = g.control(i).TransparentColor;
    for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x) {
            const uint8_t p = im.RasterBits[static_cast<size_t>(y) * d.Width + x];
            if (p == transparent) continue;
            canvas[static_cast<size_t>(d.Top + y) * g.width() + d.Left + x] = p;
        }
}

// The picture a clip of this size shows for the screen: each clip pixel
// takes the screen pixel under its centre.
inline std::vector<uint8_t> scaled_picture(const uint8_t* pixels, int width, int height,
                                           ClipSize size) {
    std::vector<long long> sx(static_cast<size_t>(size.width));
    for (int x = 0; x < size.width; ++x)
        sx[static_cast<size_t>(x)] = (2LL * x + 1) * width / (2LL * size.width);
    std::vector<uint8_t> out(static_cast<size_t>(size.width) * size.height);
    uint8_t* o = out.data();
    for (int y = 0; y < size.height; ++y) {
        const long long sy = (2LL * y + 1) * height / (2LL * size.height);
        const uint8_t* row = pixels + sy * width;
        for (int x = 0; x < size.width; ++x)
            *o++ = row[sx[static_cast<size_t>(x)]];
    }
    return out;
}

// A small screen for clips whose every frame differs from the one before:
// frame p colours one more pixel.
constexpr Mode TINY_SCREEN = {64, 48};
constexpr ClipSize TINY_CLIP = {160, 120};

inline void paint_tiny_frame(std::vector<uint8_t>& screen, uint64_t p) {
    screen[p % screen.size()] = static_cast<uint8_t>(p % 15 + 1);
}

// The tiny screen after frames 0..p.
inline std::vector<uint8_t> tiny_screen(uint64_t p) {
    std::vector<uint8_t> screen(static_cast<size_t>(TINY_SCREEN.width) * TINY_SCREEN.height, 0);
    for (uint64_t i = 0; i <= p; ++i)
        paint_tiny_frame(screen, i);
    return screen;
}

inline uint32_t picture_crc(const std::vector<uint8_t>& p) {
    return crc32_bytes(p.data(), p.size());
}

inline std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a directory.
inline std::vector<std::string> directory_names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    return names;
}

} // namespace qv::test
