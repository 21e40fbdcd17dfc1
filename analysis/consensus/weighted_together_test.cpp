#include "analysis/consensus/weighted_together.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Study {
    std::vector<Partition> people;
    std::vector<double> r, h;
    double pairs = 0;
};

Study study() {
    Study s;
    s.people = {{{0, 0, 1, 1, 2}, 3}, {{0, 1, 1, 1, 0}, 2}, {{0, 0, 0, 1, 1}, 2}};
    s.pairs = 10;
    for (const Partition& person : s.people) {
        const double together = static_cast<double>(pairsTogether(person));
        s.r.push_back(0.5 - together / s.pairs);
        s.h.push_back(together / 2);
    }
    return s;
}

// Each cell is the sum, over the people who put the pair together, of the
// terms of their weight's series around the centre.
TEST(WeightedTogether, CellsSumTheTermsOfThePeopleWhoPutAPairTogether) {
    const Study s = study();
    WeightedTogether ladder(s.people, s.r, s.h, s.pairs, 3, 100);
    ASSERT_GT(ladder.centres(), 2u);
    const WeightedTogether::Centre& centre = ladder.nearest(7);
    for (std::size_t t = 0; t < 3; ++t)
        for (std::size_t a = 0; a < 5; ++a)
            for (std::size_t b = 0; b < 5; ++b) {
                double expected = 0;
                for (std::size_t p = 0; p < s.people.size(); ++p) {
                    if (a == b || s.people[p].group[a] != s.people[p].group[b]) continue;
                    const double w = 1 / (centre.x * s.r[p] + s.h[p]);
                    expected += w * std::pow(s.r[p] * w, static_cast<double>(t));
                }
                EXPECT_NEAR(centre.cells[t * 25 + a * 5 + b], expected, 1e-15) << t << " " << a << " " << b;
            }
}

// Once as many centres are made as allowed, the nearest made one serves.
TEST(WeightedTogether, MakesNoMoreCentresThanAllowed) {
    const Study s = study();
    WeightedTogether ladder(s.people, s.r, s.h, s.pairs, 3, 2);
    const WeightedTogether::Centre& low = ladder.nearest(0);
    const WeightedTogether::Centre& high = ladder.nearest(s.pairs);
    EXPECT_NE(&low, &high);
    EXPECT_EQ(&ladder.nearest(1), &low);
    EXPECT_EQ(&ladder.nearest(s.pairs - 1), &high);
}

}  // namespace
