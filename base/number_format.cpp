#include "base/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The printf conversions cost 150 ns and more per value, which dominates
// writing a large Burton set. Every value is written here by a fast path
// for the common cases (whole numbers, and values whose rounding is not
// near a tie) or else by std::to_chars, which rounds the exact binary value
// like glibc's printf does. Whenever the fast path could be unsure, it
// hands over to to_chars, so the result is always printf's.

namespace {

// Exactly representable powers of ten, 1e0 ... 1e15.
const double powerOfTen_c[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The fast paths' products carry an error far below this; a fraction this
// close to one half is left to to_chars, which rounds the exact value.
const double tieMargin_c = 1e-6;

// Largest significant-digit count the fast general path takes: its scaled
// values stay below 1e6, where the product's error is about 1e-10.
const int fastPrecisionLimit_c = 6;

char* writeDigits(char* out, uint64_t n) {
    char digits[20];
    int k = 0;
    do {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (k > 0) *out++ = digits[--k];
    return out;
}

std::size_t finish(char* out, char* end) {
    *end = '\0';
    return static_cast<std::size_t>(end - out);
}

std::size_t generalByToChars(char* out, double value, int precision) {
    std::to_chars_result r =
        std::to_chars(out, out + numberTextSize_c - 1, value, std::chars_format::general, precision);
    return finish(out, r.ptr);
}

// Rounds scaled (>= 0) to a whole number, half to even on the exact value;
// false when scaled is too close to a tie to decide from the product.
// scaled stays below 2^53, so the conversion truncates it exactly (and
// faster than std::floor, a library call on the baseline x86-64).
bool roundScaled(double scaled, uint64_t& rounded) {
    const uint64_t whole = static_cast<uint64_t>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) < tieMargin_c) return false;
    rounded = whole + (fraction > 0.5 ? 1 : 0);
    return true;
}

// "%.<precision>g" for |value| < 10^precision, no exponent form; false
// when the value is not such a case or its rounding is too near a tie.
bool generalFast(char* out, double value, int precision, std::size_t& length) {
    double a = std::fabs(value);
    if (!(a < powerOfTen_c[precision])) return false;  // also NaN
    char* p = out;
    if (std::signbit(value)) *p++ = '-';
    const uint64_t whole = static_cast<uint64_t>(a);
    if (a == static_cast<double>(whole)) {
        length = finish(out, writeDigits(p, whole));
        return true;
    }
    // Decimal exponent x of a: 10^x <= a < 10^(x+1), -4 <= x < precision.
    // Counted without branches: random values would mispredict a loop. The
    // doubles nearest 1e-1 ... 1e-4 lie above the true powers, so each
    // comparison is exact.
    const int above = (a >= 1e-4) + (a >= 1e-3) + (a >= 1e-2) + (a >= 1e-1) + (a >= 1e0) + (a >= 1e1) + (a >= 1e2) +
                      (a >= 1e3) + (a >= 1e4) + (a >= 1e5);
    if (above == 0) return false;  // exponent form
    int x = above - 5;
    int shift = precision - 1 - x;  // digits after the decimal point
    uint64_t digits;
    if (!roundScaled(a * powerOfTen_c[shift], digits)) return false;
    const uint64_t lowest = static_cast<uint64_t>(powerOfTen_c[precision - 1]);
    if (digits < lowest) return false;
    if (digits == lowest * 10) {
        // Rounded up to the next power of ten.
        ++x;
        --shift;
        digits = lowest;
        if (x >= precision) return false;  // exponent form
    }
    // The digits go straight to their places (a copy through a scratch
    // buffer stalls on store forwarding): "0." and zeros first when a < 1,
    // else the point after the whole part. Then the fraction's trailing
    // zeros are dropped, and the point with them.
    if (x < 0) {
        *p++ = '0';
        *p++ = '.';
        for (int z = x + 1; z < 0; ++z) *p++ = '0';
    }
    // Digits before the point within the precision digits; none when the
    // point was written above, all when there is none.
    const int point = x >= 0 ? x + 1 : 0;
    const bool pointAmongDigits = point > 0 && point < precision;
    char* end = p + precision + (pointAmongDigits ? 1 : 0);
    char* q = end;
    for (int k = precision - 1; k >= 0; --k) {
        if (pointAmongDigits && k + 1 == point) *--q = '.';
        *--q = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    if (point < precision) {
        // A point stands before the fraction digits that may be dropped.
        while (end[-1] == '0') --end;
        if (end[-1] == '.') --end;
    }
    p = end;
    length = finish(out, p);
    return true;
}

}  // namespace

std::size_t formatGeneral(char* out, double value) { return formatGeneral(out, value, 6); }

std::size_t formatRoundTrip(char* out, double value) {
    const std::to_chars_result r = std::to_chars(out, out + numberTextSize_c - 1, value);
    *r.ptr = '\0';
    return static_cast<std::size_t>(r.ptr - out);
}

std::size_t formatGeneral(char* out, double value, int precision) {
    if (precision < 0 || precision > 17) {
        // No caller asks for these; printf itself keeps them exact.
        return static_cast<std::size_t>(std::snprintf(out, numberTextSize_c, "%.*g", precision, value));
    }
    if (precision == 0) precision = 1;  // as printf takes it
    std::size_t length;
    if (precision <= fastPrecisionLimit_c && generalFast(out, value, precision, length)) return length;
    return generalByToChars(out, value, precision);
}

std::size_t formatFixed2(char* out, double value) {
    double a = std::fabs(value);
    uint64_t cents;
    // Below 1e7 the product a * 100 is off by less than 1e-7.
    if (a < 1e7 && roundScaled(a * 100.0, cents)) {
        // At least "0.00": never shorter than the field of four.
        char* p = out;
        if (std::signbit(value)) *p++ = '-';
        p = writeDigits(p, cents / 100);
        *p++ = '.';
        *p++ = static_cast<char>('0' + cents / 10 % 10);
        *p++ = static_cast<char>('0' + cents % 10);
        return finish(out, p);
    }
    std::to_chars_result r = std::to_chars(out, out + numberTextSize_c - 1, value, std::chars_format::fixed, 2);
    std::size_t length = static_cast<std::size_t>(r.ptr - out);
    if (length < 4) {
        // "inf" and "nan": right-justified in four characters.
        std::size_t pad = 4 - length;
        std::memmove(out + pad, out, length);
        std::memset(out, ' ', pad);
        length = 4;
    }
    out[length] = '\0';
    return length;
}

std::size_t formatShowCell(char* out, double value, int precision) {
    std::size_t length = formatGeneral(out, value, precision);
    while (length < 5) out[length++] = ' ';
    out[length++] = ' ';
    out[length] = '\0';
    return length;
}

std::string exactText(double value) {
    char text[numberTextSize_c];
    return std::string(text, formatGeneral(text, value, 17));
}

std::string fixedText(double value, int decimals) {
    char buffer[numberTextSize_c];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, r.ptr);
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string shortText(double value, int digits) {
    char buffer[numberTextSize_c];
    std::string text(buffer, formatGeneral(buffer, value, digits));
    if (text == "-0") text = "0";
    return text;
}

std::string padLeft(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
