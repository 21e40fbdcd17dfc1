#include "analysis/svg/svg_image.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <new>
#include <stdexcept>

#include "analysis/svg/svg_text.h"

namespace {

// Where libpng hands the encoded bytes.
struct Sink {
    std::string* png;
};

// A failed append is handed back to libpng as its own error, since an
// exception must not cross its C frames.
extern "C" void appendBytes(png_structp writer, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(writer));
    bool appended = true;
    try {
        sink->png->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    if (!appended) png_error(writer, "out of memory");
}

extern "C" void flushNothing(png_structp) {}

// Nothing is printed below the shell: an error only ends the encoding.
extern "C" void onError(png_structp writer, png_const_charp) { png_longjmp(writer, 1); }
extern "C" void onWarning(png_structp, png_const_charp) {}

enum class Encoded { whole, stopped, failed };

// Only trivial locals live between setjmp and libpng's longjmp. The
// parameters are checked by the caller, so libpng fails only when its own
// memory (or the sink's) runs out.
Encoded encode(int columns, int rows, const std::vector<png_color>& colours, const std::vector<png_byte>& alphas,
               const ImageRow& fillRow, unsigned char* row, std::string& png) {
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!writer) return Encoded::failed;
    png_infop info = png_create_info_struct(writer);
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        return Encoded::failed;
    }
    Sink sink{&png};
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return Encoded::failed;
    }
    png_set_write_fn(writer, &sink, appendBytes, flushNothing);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(columns), static_cast<png_uint_32>(rows), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(writer, info, colours.data(), static_cast<int>(colours.size()));
    if (!alphas.empty()) png_set_tRNS(writer, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    // Pixels much like their neighbours above and beside them: filtered and
    // the strongest compression take a tenth off the file.
    png_set_compression_strategy(writer, Z_FILTERED);
    png_set_compression_level(writer, Z_BEST_COMPRESSION);
    png_write_info(writer, info);
    for (int r = 0; r < rows; ++r) {
        if (!fillRow(r, row)) {
            png_destroy_write_struct(&writer, &info);
            return Encoded::stopped;
        }
        png_write_row(writer, row);
    }
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return Encoded::whole;
}

}  // namespace

std::string indexedPng(int columns, int rows, const std::vector<Colour>& palette, const ImageRow& fillRow) {
    if (columns < 1 || rows < 1 || palette.empty() || palette.size() > 256)
        throw std::invalid_argument("indexedPng: no pixels or a palette of more than 256 colours");
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    for (const Colour& c : palette) {
        colours.push_back(png_color{c.r, c.g, c.b});
        alphas.push_back(c.alpha);
    }
    // Opaque throughout: no transparency chunk.
    if (std::all_of(alphas.begin(), alphas.end(), [](png_byte a) { return a == 255; })) alphas.clear();
    std::vector<unsigned char> row(static_cast<std::size_t>(columns));
    std::string png;
    switch (encode(columns, rows, colours, alphas, fillRow, row.data(), png)) {
        case Encoded::whole: return png;
        case Encoded::stopped: return "";
        case Encoded::failed: break;
    }
    throw std::bad_alloc();
}

std::string base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto at = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
    std::size_t k = 0;
    for (; k + 3 <= bytes.size(); k += 3) {
        const unsigned v = (at(k) << 16) | (at(k + 1) << 8) | at(k + 2);
        for (int shift = 18; shift >= 0; shift -= 6) out.push_back(digits[(v >> shift) & 63]);
    }
    const std::size_t left = bytes.size() - k;
    if (left > 0) {
        const unsigned v = (at(k) << 16) | (left > 1 ? at(k + 1) << 8 : 0);
        out.push_back(digits[(v >> 18) & 63]);
        out.push_back(digits[(v >> 12) & 63]);
        out.push_back(left > 1 ? digits[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string svgIndexedImage(double x, double y, double width, double height, int columns, int rows,
                            const std::vector<Colour>& palette, const ImageRow& fillRow, const std::string& id) {
    const std::string png = indexedPng(columns, rows, palette, fillRow);
    if (png.empty()) return "";
    const std::string idAttribute = id.empty() ? "" : " id=\"" + svgEscaped(id) + "\"";
    // CSS "pixelated" where it is known, SVG 1.1's "optimizeSpeed" elsewhere:
    // each cell stays a square of one colour.
    return "<image" + idAttribute + " x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(y) + "\" width=\"" +
           svgNumber(width) + "\" height=\"" + svgNumber(height) +
           "\" preserveAspectRatio=\"none\" image-rendering=\"optimizeSpeed\" style=\"image-rendering: pixelated\" "
           "href=\"data:image/png;base64," +
           base64(png) + "\"/>\n";
}
