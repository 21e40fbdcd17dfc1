#include "analysis/svg/svg_text.h"

#include <cmath>

#include "base/number_format.h"
#include "base/utf8.h"

std::string svgNumber(double value) { return fixedText(value, 2); }

std::string svgOpen(int width, int height) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
           "\">\n"
           "<style>\n"
           "text { font-family: sans-serif; font-size: 12px; fill: #222222; }\n"
           "text.title { font-size: 15px; font-weight: bold; }\n"
           "text.label { font-size: " +
           std::to_string(static_cast<int>(labelFontSize_c)) +
           "px; fill: #1a4f8b; }\n"
           "line.axis, path.axis { stroke: #444444; stroke-width: 1; fill: none; }\n"
           "line.grid { stroke: #cccccc; stroke-width: 1; stroke-dasharray: 4 3; }\n"
           "path.tree { stroke: #1a4f8b; stroke-width: 1.2; fill: none; }\n"
           "path.step { stroke: #c0392b; stroke-width: 1.5; fill: none; }\n"
           "line.leader { stroke: #1a4f8b; stroke-width: 0.6; stroke-opacity: 0.6; }\n"
           "circle.point { fill: #1a4f8b; }\n"
           "circle.pair { fill: #1a4f8b; fill-opacity: 0.45; }\n"
           "</style>\n"
           "<rect x=\"0\" y=\"0\" width=\"" +
           w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
}

namespace {

std::string textElement(double x, double y, const std::string& inner, const char* anchor, const char* cssClass,
                        bool turned) {
    const std::string sx = svgNumber(x), sy = svgNumber(y);
    std::string out = "<text x=\"" + sx + "\" y=\"" + sy + "\" text-anchor=\"" + anchor + "\"";
    if (*cssClass) out += std::string(" class=\"") + cssClass + "\"";
    if (turned) out += " transform=\"rotate(-90 " + sx + " " + sy + ")\"";
    return out + ">" + inner + "</text>\n";
}

}  // namespace

std::string svgEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const std::size_t n = utf8SequenceAt(text, i);
        if (n == 0) {
            out += "\xef\xbf\xbd";
            ++i;
            continue;
        }
        if (n == 1) {
            switch (c) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&apos;"; break;
                default: out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
            }
        } else {
            out.append(text, i, n);
        }
        i += n;
    }
    return out;
}

std::string shownName(const std::string& name) {
    if (characterCount(name) <= labelLength_c) return name;
    std::size_t end = 0;
    for (std::size_t kept = 0; kept + 1 < labelLength_c; ++kept) {
        const std::size_t n = utf8SequenceAt(name, end);
        end += n ? n : 1;
    }
    return name.substr(0, end) + "\xe2\x80\xa6";
}

double labelWidthOf(const std::string& name, double charWidth) {
    return static_cast<double>(characterCount(shownName(name))) * charWidth;
}

std::string svgText(double x, double y, const std::string& text, const char* anchor, const char* cssClass) {
    return textElement(x, y, svgEscaped(text), anchor, cssClass, false);
}

std::string svgTurnedText(double x, double y, const std::string& text, const char* anchor, const char* cssClass) {
    return textElement(x, y, svgEscaped(text), anchor, cssClass, true);
}

std::string svgLabel(double x, double y, const std::string& name, const char* anchor, bool turned,
                     const char* cssClass) {
    const std::string shown = shownName(name);
    std::string inner;
    if (shown != name) inner = "<title>" + svgEscaped(name) + "</title>";
    return textElement(x, y, inner + svgEscaped(shown), anchor, cssClass, turned);
}

std::string svgLine(double x1, double y1, double x2, double y2, const char* cssClass) {
    return "<line x1=\"" + svgNumber(x1) + "\" y1=\"" + svgNumber(y1) + "\" x2=\"" + svgNumber(x2) + "\" y2=\"" +
           svgNumber(y2) + "\" class=\"" + cssClass + "\"/>\n";
}

std::vector<double> roundTicks(double lo, double hi) {
    if (!(hi > lo)) return {lo};
    const double raw = (hi - lo) / 5;
    // A range wider than the largest double has no round steps.
    if (!std::isfinite(raw)) return {lo, hi};
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * magnitude;
    for (double m : {1.0, 2.0, 2.5, 5.0})
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    // Each tick from its own multiple of the step, never by adding steps up: a
    // range narrow beside its values (2 - 1e-16 to 2) has steps below their
    // precision, and adding such a step would never reach hi.
    const double first = std::ceil(lo / step - 1e-9);
    std::vector<double> ticks;
    for (int k = 0; k <= 12; ++k) {
        const double t = (first + k) * step;
        if (t > hi + step * 1e-9) break;
        const double tick = std::fabs(t) < step * 1e-9 ? 0.0 : t;
        if (!ticks.empty() && tick <= ticks.back()) continue;
        ticks.push_back(tick);
    }
    if (ticks.empty()) ticks.push_back(lo);
    return ticks;
}
