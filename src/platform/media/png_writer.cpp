/*
 * Hands the screen's pixel bytes to libpng as palette indices, together with a 16-colour table.
 * The version taking a path opens and closes the file around the one taking an open file, which
 * leaves closing to its caller. libpng reports errors by a long jump back into that function,
 * where the cleanup is.
 */
#include "platform/media/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace qv {

namespace {
// libpng requires that this handler does not return. The message is stored first, then control
// goes back to the setjmp in write_indexed_png.
void on_png_error(png_structp png, png_const_charp msg) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = msg;
    png_longjmp(png, 1);
}
// Replaces libpng's default, which prints warnings to stderr.
void on_png_warning(png_structp, png_const_charp) {}
} // namespace

bool write_indexed_png(std::FILE* file, const Device& dev, std::string& error,
                       const PaletteRgb& palette_rgb) {
    if (dev.width <= 0 || dev.height <= 0 || dev.pixels.empty()) {
        error = "there is no screen to save";
        return false;
    }
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
    if (!png) {
        error = "cannot start the PNG writer";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Built before setjmp, so a jump back does not skip its construction or its destructor.
    std::vector<png_bytep> rows(static_cast<size_t>(dev.height));
    // setjmp gives 0 on the direct call and nonzero when on_png_error jumps back, so any later
    // libpng failure enters this branch.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (error.empty()) error = "cannot write the PNG";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(dev.width),
                 static_cast<png_uint_32>(dev.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i].red = static_cast<png_byte>(palette_rgb[static_cast<size_t>(i)] >> 16);
        palette[i].green = static_cast<png_byte>(palette_rgb[static_cast<size_t>(i)] >> 8);
        palette[i].blue = static_cast<png_byte>(palette_rgb[static_cast<size_t>(i)]);
    }
    png_set_PLTE(png, info, palette, 16);
    // The rows point straight into the device's pixels. The cast is there because libpng's row
    // type is not const.
    for (int y = 0; y < dev.height; ++y)
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(dev.pixels.data() + static_cast<size_t>(y) * dev.width);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may fail only when flushed, so success is reported after this.
    if (std::fflush(file) != 0) {
        error = "cannot write the PNG file";
        return false;
    }
    return true;
}

bool write_indexed_png(const std::string& path, const Device& dev, std::string& error,
                       const PaletteRgb& palette_rgb) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    const bool ok = write_indexed_png(f, dev, error, palette_rgb);
    // fclose comes first in the condition so that the file is closed after a failure too; its own
    // error is reported only if nothing failed before.
    if (std::fclose(f) != 0 && ok) {
        error = "cannot write " + path;
        return false;
    }
    return ok;
}

} // namespace qv
