#ifndef KORUVEX_ANALYSIS_SVG_IMAGE_H
#define KORUVEX_ANALYSIS_SVG_IMAGE_H

#include <functional>
#include <string>
#include <vector>

// A grid of coloured cells as one picture inside an SVG: an <image> holding
// a PNG of one pixel per cell, written as a data: URI and scaled up without
// smoothing. A large grid so takes about a byte per cell before compression,
// where an element per cell takes some sixty.

struct Colour {
    unsigned char r, g, b;
    unsigned char alpha = 255;  // 0 transparent
};

// Fills indices (columns of them) with the palette positions of the cells of
// one row, counted from the top; false stops the picture. Must not throw.
using ImageRow = std::function<bool(int row, unsigned char* indices)>;

// The <image> element (with its line end) that shows the columns x rows
// grid at (x, y), width x height pixels in all, with the id given unless it
// is empty; palette holds 1 to 256 colours. Empty when fillRow stopped it.
// Throws std::bad_alloc when memory runs out, also inside the PNG encoder.
std::string svgIndexedImage(double x, double y, double width, double height, int columns, int rows,
                            const std::vector<Colour>& palette, const ImageRow& fillRow, const std::string& id = "");

// The PNG file alone, as svgIndexedImage() embeds it (empty when stopped).
std::string indexedPng(int columns, int rows, const std::vector<Colour>& palette, const ImageRow& fillRow);

// bytes in base64 (RFC 4648, with padding), as a data: URI carries them.
std::string base64(const std::string& bytes);

#endif
