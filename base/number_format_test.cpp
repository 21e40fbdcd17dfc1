#include "base/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/decimal.h"

namespace {

// Every formatter is checked against the printf format it stands for.
struct Formatter {
    const char* printfFormat;
    std::size_t (*format)(char* out, double value);
};

const Formatter formatters_c[] = {
    {"%g", [](char* out, double v) { return formatGeneral(out, v); }},
    {"%.3g", [](char* out, double v) { return formatGeneral(out, v, 3); }},
    {"%4.2f", [](char* out, double v) { return formatFixed2(out, v); }},
    {"%-5.3g ", [](char* out, double v) { return formatShowCell(out, v, 3); }},
};

std::string ours(const Formatter& f, double v) {
    char out[numberTextSize_c];
    std::size_t n = f.format(out, v);
    EXPECT_EQ(std::strlen(out), n) << f.printfFormat;
    return std::string(out, n);
}

std::string general(double v) { return ours(formatters_c[0], v); }
std::string fixed2(double v) { return ours(formatters_c[2], v); }

std::string printed(const char* format, double v) {
    char out[numberTextSize_c];
    int n = std::snprintf(out, sizeof out, format, v);
    return std::string(out, static_cast<std::size_t>(n));
}

// Compares every formatter over values; reports the first few mismatches
// of each rather than millions of lines.
void expectPrintfIdentity(const std::vector<double>& values) {
    for (const Formatter& f : formatters_c) {
        int mismatches = 0;
        for (double v : values) {
            std::string want = printed(f.printfFormat, v);
            std::string got = ours(f, v);
            if (got != want && ++mismatches <= 5)
                ADD_FAILURE() << f.printfFormat << " of " << printed("%.17g", v) << ": printf \"" << want
                              << "\", ours \"" << got << "\"";
        }
        EXPECT_EQ(0, mismatches) << f.printfFormat;
    }
}

double negativeNan() { return std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0); }

TEST(NumberFormatTest, MatchesPrintfOnSpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1,
                                  -1,
                                  0.5,
                                  -0.5,
                                  1.5,
                                  2.5,
                                  -2.5,
                                  0.25,
                                  0.125,
                                  0.375,
                                  1.0 / 3,
                                  2.0 / 3,
                                  -1.0 / 3,
                                  1e-5,
                                  -1e-5,
                                  1e-4,
                                  0.0001,
                                  0.00010000000000000002,
                                  0.000099999999999999991,
                                  9.99995e-5,
                                  999999,
                                  999999.4,
                                  999999.5,
                                  -999999.5,
                                  1e6,
                                  -1e6,
                                  1234567,
                                  123456.5,
                                  123457.5,
                                  12345.65,
                                  0.005,
                                  0.015,
                                  0.025,
                                  0.045,
                                  1.005,
                                  1.115,
                                  9.995,
                                  99.995,
                                  0.994999999,
                                  9.9999995,
                                  99999.95,
                                  99999.949999,
                                  0.1,
                                  0.2,
                                  0.3,
                                  0.7,
                                  1e-300,
                                  -1e-300,
                                  5e-324,
                                  2.2250738585072014e-308,
                                  1e15,
                                  1e16,
                                  1e22,
                                  1e300,
                                  1.7976931348623157e308,
                                  -1.7976931348623157e308,
                                  9999995,
                                  1e7,
                                  3.321928094887362,
                                  0.3219280948873623,
                                  1.7369655941662063,
                                  6.643856189774724,
                                  12.5,
                                  -0.001,
                                  -0.004,
                                  -0.005,
                                  -0.006,
                                  10,
                                  100,
                                  1000,
                                  0.333,
                                  0.3335,
                                  0.9995,
                                  999.5,
                                  1000.5,
                                  99.95,
                                  inf,
                                  -inf,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  negativeNan(),
                                  std::numeric_limits<double>::signaling_NaN()};
    expectPrintfIdentity(values);
    // The glibc spellings the files must keep.
    EXPECT_EQ("-nan", general(negativeNan()));
    EXPECT_EQ(" nan", fixed2(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ("-inf", fixed2(-inf));
    EXPECT_EQ("-0", general(-0.0));
    EXPECT_EQ("-0.00", fixed2(-0.0));
}

TEST(NumberFormatTest, MatchesPrintfAroundRoundingBoundaries) {
    // Values at and one or two steps beside the ties of six and of three
    // significant digits, and of two decimals, over many magnitudes.
    std::mt19937_64 random(20240601);
    std::vector<double> values;
    auto addAround = [&values](double v) {
        double below = v, above = v;
        for (int step = 0; step < 3; ++step) {
            values.push_back(below);
            values.push_back(-above);
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e308);
        }
    };
    for (int exponent = -7; exponent <= 8; ++exponent) {
        for (int i = 0; i < 400; ++i) {
            double sixDigits = static_cast<double>(100000 + random() % 900000) + 0.5;
            addAround(sixDigits * std::pow(10.0, exponent - 5));
            double threeDigits = static_cast<double>(100 + random() % 900) + 0.5;
            addAround(threeDigits * std::pow(10.0, exponent - 2));
        }
        addAround(9.999995 * std::pow(10.0, exponent));
        addAround(9.995 * std::pow(10.0, exponent));
        addAround(std::pow(10.0, exponent));
    }
    for (int i = 0; i < 20000; ++i) {
        double cents = static_cast<double>(random() % 100000000) + 0.5;
        addAround(cents / 100);
    }
    expectPrintfIdentity(values);
}

TEST(NumberFormatTest, MatchesPrintfOnRandomValues) {
    std::mt19937_64 random(7);
    std::vector<double> values;
    for (int i = 0; i < 200000; ++i) {
        // Any bit pattern: every exponent, subnormals, NaNs with payloads.
        uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
    }
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 200000; ++i) {
        // Values like those of the measures and aggregates: counts, shares,
        // logarithms, sums of these and their differences from a bound.
        double n = static_cast<double>(1 + random() % 5000);
        values.push_back(n);
        values.push_back(1 / n);
        values.push_back(-std::log10(unit(random)) / std::log10(2.0));
        values.push_back(unit(random) * std::pow(10.0, static_cast<int>(random() % 20) - 8));
        values.push_back(n - unit(random) * n);
        values.push_back(-unit(random) * 100);
    }
    expectPrintfIdentity(values);
}

TEST(NumberFormatTest, GeneralMatchesPrintfAtEveryPrecision) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int precision = 0; precision <= 20; ++precision) {
        int mismatches = 0;
        for (int i = 0; i < 5000; ++i) {
            double v = (unit(random) - 0.3) * std::pow(10.0, static_cast<int>(random() % 24) - 10);
            if (i % 3 == 0) v = std::round(v);
            char want[numberTextSize_c];
            std::snprintf(want, sizeof want, "%.*g", precision, v);
            char got[numberTextSize_c];
            formatGeneral(got, v, precision);
            if (std::strcmp(want, got) != 0 && ++mismatches <= 3)
                ADD_FAILURE() << "precision " << precision << ": printf \"" << want << "\", ours \"" << got << "\"";
        }
    }
}

// The strings of the reports: printf's forms, but never a "-0", and
// exactText reads back as the same double.
TEST(NumberTextTest, ReportFormsShowNoNegativeZero) {
    const struct {
        std::string got, expected;
    } cases[] = {
        {fixedText(-0.00001, 3), "0.000"},
        {fixedText(-0.0005, 3), "-0.001"},
        {fixedText(2.5, 0), "2"},
        {fixedText(-1.25, 4), "-1.2500"},
        {shortText(-0.0, 4), "0"},
        {shortText(-1e-300, 4), "-1e-300"},
        {shortText(123456, 4), "1.235e+05"},
        {shortText(0.1 + 0.2, 6), "0.3"},
        {exactText(0.1), "0.10000000000000001"},
        {exactText(-0.0), "-0"},
        {padLeft("12", 5), "   12"},
        {padLeft("123456", 3), "123456"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
    std::mt19937_64 random(5);
    for (int i = 0; i < 1000; ++i) {
        const uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        EXPECT_TRUE(!std::isfinite(v) || std::strtod(exactText(v).c_str(), nullptr) == v) << exactText(v);
    }
}

}  // namespace

// The round-trip text is the shortest that the readers (base/decimal.h)
// take back as the very same double, sign of zero and subnormals included.
TEST(NumberTextTest, RoundTripTextReadsBackBitForBit) {
    auto text = [](double v) {
        char out[numberTextSize_c];
        return std::string(out, formatRoundTrip(out, v));
    };
    EXPECT_EQ(text(0.1), "0.1");
    EXPECT_EQ(text(1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(text(-0.0), "-0");
    EXPECT_EQ(text(40), "40");
    EXPECT_EQ(text(1e300), "1e+300");
    std::mt19937_64 random(7);
    std::vector<double> values = {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                                  -std::numeric_limits<double>::min(), 123456789012345678.0};
    for (int i = 0; i < 2000; ++i) {
        const uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
    }
    for (double v : values) {
        double back = 0;
        ASSERT_TRUE(readWholeDecimal(text(v), back)) << text(v);
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text(v);
        EXPECT_LE(text(v).size(), exactText(v).size()) << text(v);
    }
}
