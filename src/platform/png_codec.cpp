/*
 * Turns 32-bit pixels into PNG streams and back with libpng, working on memory instead of files.
 * libpng calls WriteCallback or ReadCallback to move bytes, and ErrorCallback on a failure, which
 * throws; EncodePng and DecodePng catch that, free the libpng structures and throw it on.
 * WritePngFile encodes everything before it opens the file, so a failed encoding leaves an
 * existing file as it was.
 */
#include "platform/png_codec.h"

#include <cstdio>
#include <cstring>
#include <png.h>
#include <stdexcept>

namespace plat {

namespace {

// libpng hands this back through its io pointer; it borrows the vector and must live until writing
// ends.
struct WriteBuffer {
    std::vector<uint8_t>* out;
};

void WriteCallback(png_structp png, png_bytep data, png_size_t len) {
    auto* wb = static_cast<WriteBuffer*>(png_get_io_ptr(png));
    wb->out->insert(wb->out->end(), data, data + len);
}
// Has to be given although there is nothing to flush: with a null one libpng uses its default,
// which treats the io pointer as a FILE.
void FlushCallback(png_structp) {}

struct ReadBuffer {
    const uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

void ReadCallback(png_structp png, png_bytep out, png_size_t len) {
    auto* rb = static_cast<ReadBuffer*>(png_get_io_ptr(png));
    // png_error does not return here, so the copy below cannot read past the end.
    if (rb->pos + len > rb->size) png_error(png, "truncated PNG stream");
    std::memcpy(out, rb->data + rb->pos, len);
    rb->pos += len;
}

// libpng requires that its error handler never returns; the throw meets that.
void ErrorCallback(png_structp, png_const_charp msg) { throw std::runtime_error(std::string("PNG: ") + msg); }
void WarningCallback(png_structp, png_const_charp) {}

} // namespace

std::vector<uint8_t> EncodePng(int width, int height, const uint32_t* pixels) {
    if (width <= 0 || height <= 0) throw std::runtime_error("PNG: empty picture");
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorCallback, WarningCallback);
    if (!png) throw std::runtime_error("PNG: out of memory");
    png_infop info = png_create_info_struct(png);
    WriteBuffer wb{&out};
    std::vector<uint8_t> row(static_cast<std::size_t>(width) * 3);
    try {
        png_set_write_fn(png, &wb, WriteCallback, FlushCallback);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            const uint32_t* src = pixels + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                // Picks the bytes by shifting, whatever the machine's byte order: 0x00112233 is
                // written as 0x11, 0x22, 0x33.
                row[x * 3 + 0] = static_cast<uint8_t>(src[x] >> 16);
                row[x * 3 + 1] = static_cast<uint8_t>(src[x] >> 8);
                row[x * 3 + 2] = static_cast<uint8_t>(src[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    } catch (...) {
        png_destroy_write_struct(&png, &info);
        throw;
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

void DecodePng(const uint8_t* data, std::size_t size, int& width, int& height, std::vector<uint32_t>& pixels) {
    // The size is tested first because png_sig_cmp reads 8 bytes.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) throw std::runtime_error("PNG: bad signature");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorCallback, WarningCallback);
    if (!png) throw std::runtime_error("PNG: out of memory");
    png_infop info = png_create_info_struct(png);
    ReadBuffer rb{data, size, 0};
    try {
        png_set_read_fn(png, &rb, ReadCallback);
        png_read_info(png, info);
        png_uint_32 w = 0, h = 0;
        int depth = 0, colour = 0;
        png_get_IHDR(png, info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
        // Checked before the pixels are allocated: the largest picture let through, 16384 x 16384,
        // takes 1 GiB.
        if (w == 0 || h == 0 || w > 16384 || h > 16384) png_error(png, "bad picture size");
        // These four bring palette, grey, 16-bit and alpha pictures to the same three bytes a
        // pixel.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
        // Must follow the settings above and come before png_get_rowbytes, which otherwise would
        // still report the stored layout.
        png_read_update_info(png, info);
        // The row buffer holds exactly w * 3 bytes, so a longer row would overrun it.
        if (png_get_rowbytes(png, info) != w * 3) png_error(png, "unexpected pixel layout");
        std::vector<uint8_t> row(static_cast<std::size_t>(w) * 3);
        std::vector<uint32_t> px(static_cast<std::size_t>(w) * h);
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(png, row.data(), nullptr);
            uint32_t* dst = px.data() + static_cast<std::size_t>(y) * w;
            for (png_uint_32 x = 0; x < w; ++x)
                dst[x] = (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
        }
        // The results are set only once all rows are decoded: on an error the caller's values stay
        // as they were.
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        pixels.swap(px);
    } catch (...) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw;
    }
    png_destroy_read_struct(&png, &info, nullptr);
}

void WritePngFile(const std::string& path, int width, int height, const uint32_t* pixels) {
    std::vector<uint8_t> bytes = EncodePng(width, height, pixels);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("Cannot create " + path);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write; buffered bytes may also fail
    // only here, as on a full disk.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw std::runtime_error("Cannot write " + path);
}

} // namespace plat
