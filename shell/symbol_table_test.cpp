/*
 * Checks the registry's handling of names, order and ownership. The matrices and sets inserted
 * here report their own destruction to a list in the fixture, so a test can see what was released
 * and when. Most checks go through add, which inserts and then looks up, and listed, which
 * captures what show prints.
 */
#include "shell/symbol_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A matrix or a set that notes its own destruction, so a test can tell which
// ones were released.
template <typename Base>
class Counting : public Base {
public:
    // Only a reference to the list is kept, so the list must outlive every object that reports to
    // it.
    Counting(std::string tag, std::vector<std::string>& destroyed) : tag_m(std::move(tag)), destroyed_m(destroyed) {}
    // The override compiles only if Base has a virtual destructor, which the records need because
    // they delete through a pointer to Base.
    ~Counting() override { destroyed_m.push_back(tag_m); }

private:
    std::string tag_m;
    std::vector<std::string>& destroyed_m;
};

using CountingMatrix = Counting<Matrix>;
using CountingSet = Counting<BurtonMatrixData>;

class SymbolTableTest : public ::testing::Test {
protected:
    // Inserts a counting matrix under name; the tag is the name as given.
    MatrixPointer* add(SymbolTable& table, const std::string& name) {
        std::string buffer = name;
        // Insertion lowers buffer, not name, so the tag keeps the spelling the test gave.
        EXPECT_TRUE(table.insert(buffer, MatrixPointer(std::unique_ptr<Matrix>(new CountingMatrix(name, destroyed)))))
            << name;
        return table.lookup(buffer);
    }

    std::string listed(const SymbolTable& table) {
        testing::internal::CaptureStdout();
        table.show(stdout);
        return testing::internal::GetCapturedStdout();
    }

    // Belongs to the fixture and so outlives the tables that are local to a test body, whose
    // entries still report here as they are destroyed.
    std::vector<std::string> destroyed;
};

TEST_F(SymbolTableTest, LookupIgnoresCaseAndLowersTheCallersName) {
    SymbolTable table;
    std::string name = "Data";
    ASSERT_TRUE(table.insert(name, MatrixPointer(std::unique_ptr<Matrix>(new CountingMatrix("Data", destroyed)))));
    EXPECT_EQ(name, "data");
    MatrixPointer* record = table.lookup(name);
    ASSERT_NE(record, nullptr);
    for (const char* typed : {"DATA", "data", "dAtA"}) {
        std::string buffer = typed;
        EXPECT_EQ(table.lookup(buffer), record) << typed;
        EXPECT_EQ(buffer, "data");
    }
    std::string other = "DATA2";
    EXPECT_EQ(table.lookup(other), nullptr);
    EXPECT_EQ(other, "data2");
    std::string empty;
    EXPECT_EQ(table.lookup(empty), nullptr);
}

TEST_F(SymbolTableTest, InsertUnderATakenNameIsRefused) {
    SymbolTable table;
    MatrixPointer* first = add(table, "data");
    std::string name = "dAtA";
    std::unique_ptr<MatrixPointer> second(
        new MatrixPointer(std::unique_ptr<Matrix>(new CountingMatrix("second", destroyed))));
    // std::move only casts here; insert takes the entry by rvalue reference and moves from it only
    // when the name is free, so second still owns its matrix.
    EXPECT_FALSE(table.insert(name, std::move(*second)));
    EXPECT_EQ(name, "data");
    EXPECT_EQ(table.getTotal(), 1u);
    EXPECT_EQ(table.lookup(name), first);
    EXPECT_TRUE(destroyed.empty());  // the refused record stays with the caller
    // Only now is the refused matrix destroyed, by its owner in the test. The first one is still
    // in the table.
    second.reset();
    EXPECT_EQ(destroyed, std::vector<std::string>{"second"});
}

TEST_F(SymbolTableTest, NamesComeInAscendingByteOrder) {
    struct Case {
        std::vector<std::string> inserted;
        std::string listing;
    };
    const Case cases[] = {
        {{}, ""},
        {{"data2", "data", "data.m1"}, "data\ndata.m1\ndata2\n"},
        {{"data.m1.agg", "data2", "DATA.M1", "data", "data.m2"}, "data\ndata.m1\ndata.m1.agg\ndata.m2\ndata2\n"},
        // Lowered before comparing; bytes above 127 sort last.
        {{"b", "\xe9t\xe9", "B1", "a_b", "A", "Z", "9", "_", "~"}, "9\n_\na\na_b\nb\nb1\nz\n~\n\xe9t\xe9\n"},
        {{"e", "d", "c", "b", "a"}, "a\nb\nc\nd\ne\n"},
    };
    for (const Case& c : cases) {
        SymbolTable table;
        for (const std::string& name : c.inserted) add(table, name);
        // A name comes before longer names that begin with it, and '.' (46) sorts before '2' (50),
        // so data, data.m1, data2 is the order whatever the order of insertion.
        EXPECT_EQ(listed(table), c.listing);
        EXPECT_EQ(table.getTotal(), c.inserted.size());
        // Two collections in a row both start at position 0.
        std::vector<std::string> names;
        for (int round = 0; round < 2; ++round) {
            // The vector is reused on purpose: if getAllNames did not clear it, the second round
            // would hold each name twice.
            table.getAllNames(names);
            std::string joined;
            for (const std::string& name : names) joined += name + "\n";
            EXPECT_EQ(joined, c.listing) << "collection " << round + 1;
        }
    }
}

TEST_F(SymbolTableTest, RemoveNodeReleasesOnlyTheRemovedEntry) {
    std::unique_ptr<SymbolTable> table(new SymbolTable);
    add(*table, "data.m1");
    add(*table, "data");
    add(*table, "data2");
    MatrixPointer* agg = add(*table, "data.m1.agg");
    std::string setName = "data.m2";
    ASSERT_TRUE(table->insert(setName,
                              MatrixPointer(std::unique_ptr<BurtonMatrixData>(new CountingSet("data.m2", destroyed)))));

    table->removeNode("DATA");
    // The key was typed in capitals and still matched, and no other entry was released.
    EXPECT_EQ(destroyed, std::vector<std::string>{"data"});
    EXPECT_EQ(table->getTotal(), 4u);
    EXPECT_EQ(listed(*table), "data.m1\ndata.m1.agg\ndata.m2\ndata2\n");
    std::string name = "data.m1.agg";
    // Removing a neighbour must not move or replace the record, because callers hold pointers to
    // it.
    EXPECT_EQ(table->lookup(name), agg);  // the same record
    name = "data";
    EXPECT_EQ(table->lookup(name), nullptr);

    table->removeNode("data.m2");
    EXPECT_EQ(destroyed, (std::vector<std::string>{"data", "data.m2"}));
    // A name with no entry keeps everything.
    table->removeNode("nothing");
    EXPECT_EQ(listed(*table), "data.m1\ndata.m1.agg\ndata2\n");
    EXPECT_EQ(destroyed.size(), 2u);

    // The table releases what it still holds.
    table.reset();
    // Two were released by removal; data.m1, data.m1.agg and data2 go with the table, which makes
    // five with no entry released twice.
    EXPECT_EQ(destroyed.size(), 5u);
}

TEST_F(SymbolTableTest, RemovingTheOnlyEntryLeavesAnEmptyTable) {
    std::unique_ptr<SymbolTable> table(new SymbolTable);
    add(*table, "Data");
    table->removeNode("data");
    EXPECT_EQ(table->getTotal(), 0u);
    EXPECT_EQ(listed(*table), "");
    // The tag shows the spelling given to add, although the entry's key was "data".
    EXPECT_EQ(destroyed, std::vector<std::string>{"Data"});
    // An emptied table takes insertions like a new one.
    add(*table, "data");
    EXPECT_EQ(table->getTotal(), 1u);
}

}  // namespace
