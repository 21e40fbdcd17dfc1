#include "matrix/row.h"

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <new>

#include "text/characters.h"
#include "text/decimal.h"
#include "text/number_format.h"

namespace {

// Blocks grow geometrically, so a row of n cells makes O(log n) allocations
// and wastes at most about half a block; reserve() makes it exact.
const int32_t firstBlock_c = 8;

// Hands use the start of each white-space separated token of text.
template <typename Use>
void forEachToken(const char* text, Use use) {
    for (const char* p = text + std::strspn(text, whiteSpace_c); *p != '\0'; p += std::strspn(p, whiteSpace_c)) {
        use(p);
        p += std::strcspn(p, whiteSpace_c);
    }
}

}  // namespace

Row::Row()
    : front_pm(nullptr),
      end_pm(nullptr),
      numberOfElements_m(0),
      block_pm(nullptr),
      blockUsed_m(0),
      blockCapacity_m(0) {}

Row::Row(const char* items) : Row() {
    // The tokens are counted first, so that the cells go in one block.
    int32_t tokens = 0;
    forEachToken(items, [&](const char*) { ++tokens; });
    reserve(tokens);
    // No number's text holds white space, so converting from a token's start
    // reads exactly what converting the token alone would.
    forEachToken(items, [&](const char* token) { addItem(readDecimal(token)); });
}

Row::Row(const Row& copyfrom) : Row() {
    reserve(copyfrom.numberOfElements_m);
    for (const RowElement* e = copyfrom.front_pm; e; e = e->next_pm) addItem(e->value_m);
}

// Elements need no destruction: their blocks are freed with the row.
Row::~Row() = default;

void Row::addBlock(int32_t count) {
    // Raw room: each element is constructed when it is appended.
    block_pm = static_cast<RowElement*>(::operator new(static_cast<std::size_t>(count) * sizeof(RowElement)));
    if (firstBlock_m)
        moreBlocks_m.emplace_back(block_pm);
    else
        firstBlock_m.reset(block_pm);
    blockCapacity_m = count;
    blockUsed_m = 0;
}

void Row::reserve(int count) {
    const int32_t wanted = count - numberOfElements_m;
    if (wanted <= blockCapacity_m - blockUsed_m) return;
    // The rest of the current block is left unused: one block holds them all.
    addBlock(wanted);
}

RowElement* Row::newElement(double value) {
    if (blockUsed_m == blockCapacity_m) addBlock(numberOfElements_m < firstBlock_c ? firstBlock_c : numberOfElements_m);
    return new (&block_pm[blockUsed_m++]) RowElement(value);
}

void Row::appendInNewPlace(double value) {
    RowElement* e = newElement(value);
    if (end_pm == nullptr) {
        front_pm = end_pm = e;
        numberOfElements_m = 1;
        e->rowIndex_m = 1;
        return;
    }
    end_pm->next_pm = e;
    e->prior_pm = end_pm;
    end_pm = e;
    ++numberOfElements_m;
    e->rowIndex_m = numberOfElements_m;
}

void Row::show(int precision, std::FILE* out) const {
    std::string text;
    appendShow(text, precision);
    std::fwrite(text.data(), 1, text.size(), out);
}

void Row::appendShow(std::string& out, int precision) const {
    char cell[numberTextSize_c];
    for (const RowElement* e = front_pm; e; e = e->next_pm)
        out.append(cell, formatShowCell(cell, e->value_m, precision));
    out.push_back('\n');
}

RowIterator::RowIterator(const Row& r)
    : row_rm(r), current_pm(r.front_pm), fastIndex_ppm(nullptr), indexLength_m(0), countGetElementCalls_m(0) {}

void RowIterator::initFastIndex() {
    fastIndex_ppm.reset(new RowElement*[row_rm.numberOfElements_m]);
    int k = 0;
    for (RowElement* e = row_rm.front_pm; e; e = e->next_pm) fastIndex_ppm[k++] = e;
    indexLength_m = k;
}

RowElement* RowIterator::find(int i) {
    if (i > row_rm.numberOfElements_m || i < 1) return nullptr;
    if (countGetElementCalls_m == createFastIndexLimit_c && !fastIndex_ppm) initFastIndex();
    if (countGetElementCalls_m < createFastIndexLimit_c) ++countGetElementCalls_m;
    if (i <= indexLength_m) return fastIndex_ppm[i - 1];
    // No index yet, or a position the row gained after the index was made.
    RowElement* e = row_rm.front_pm;
    while (e && e->rowIndex_m != i) e = e->next_pm;
    return e;
}
