#include "analysis/groups/cut_scores.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {

const double noValue_c = std::numeric_limits<double>::quiet_NaN();

}  // namespace

Silhouette silhouetteOf(const StudySimilarity& study, const std::vector<int>& group, int k) {
    const int p = study.objects;
    std::vector<int> size(static_cast<std::size_t>(k) + 1, 0);
    for (int g : group) ++size[g];
    Silhouette result;
    result.width.assign(static_cast<std::size_t>(p), noValue_c);
    std::vector<double> sum(static_cast<std::size_t>(k) + 1);
    std::vector<int> count(static_cast<std::size_t>(k) + 1);
    double total = 0;
    int widths = 0;
    for (int i = 0; i < p; ++i) {
        const int own = group[i];
        double& width = result.width[i];
        if (size[own] == 1) {
            width = 0;
        } else {
            std::fill(sum.begin(), sum.end(), 0.0);
            std::fill(count.begin(), count.end(), 0);
            for (int j = 0; j < p; ++j) {
                const double s = study.at(i, j);
                if (j == i || std::isnan(s)) continue;
                sum[group[j]] += 1 - s;
                ++count[group[j]];
            }
            double b = HUGE_VAL;
            for (int g = 1; g <= k; ++g)
                if (g != own && count[g] > 0) b = std::min(b, sum[g] / count[g]);
            if (count[own] > 0 && b != HUGE_VAL) {
                const double a = sum[own] / count[own];
                const double larger = std::max(a, b);
                width = larger > 0 ? (b - a) / larger : 0;
            }
        }
        if (!std::isnan(width)) {
            total += width;
            ++widths;
        }
    }
    result.mean = widths > 0 ? total / widths : noValue_c;
    return result;
}

double agreementOf(const StudySimilarity& study, const std::vector<int>& group, int only) {
    const int p = study.objects;
    double sum = 0;
    long pairs = 0;
    for (int a = 1; a < p; ++a)
        for (int b = 0; b < a; ++b) {
            const double s = study.at(a, b);
            if (group[a] != group[b] || (only && group[a] != only) || std::isnan(s)) continue;
            sum += s;
            ++pairs;
        }
    return pairs > 0 ? 100 * sum / pairs : noValue_c;
}
