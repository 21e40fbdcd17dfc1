#include "input/table/table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/interruption.h"
#include "input/handle_input.h"
#include "input/table/table_layout.h"
#include "input/table/table_text.h"
#include "matrix/no_value.h"
#include "measures/aggregate_matrix.h"
#include "measures/measures.h"
#include "tests/memory_limit.h"
#include "tests/scratch_dir.h"

using namespace std::string_literals;

namespace {

// One study: three people sort five objects whose names need quoting or
// escaping somewhere. As PDF rows: ann 1 2 3 3 2, bob 1 1 2 2 3, cy 1 1 1 1 2.
const std::vector<std::string> studyObjects_c = {"Apple", "Crème brûlée", "Fish, fried", "Salt & <pepper>",
                                                 "\"Quoted\" tea"};
const std::vector<std::string> studyPeople_c = {"ann", "bob", "cy"};
const char studyPdf_c[] = "1 2 3 3 2\n1 1 2 2 3\n1 1 1 1 2\n";

const char studyLong_c[] =
    "Participant ID,Card,Category,Comment\n"
    "ann,Apple,fruit,\n"
    "bob,Apple,A,nice\n"
    "ann,Crème brûlée,sweet\n"
    "ann,\"Fish, fried\",savoury\n"
    "cy,Apple,x\n"
    "ann,Salt & <pepper>,savoury\n"
    "ann,\"\"\"Quoted\"\" tea\",sweet\n"
    "bob,Crème brûlée,A\n"
    "bob,\"Fish, fried\",B\n"
    "bob,Salt & <pepper>,B\n"
    "bob,Salt & <pepper>,B\n"  // the same card in the same pile twice counts once
    "bob,\"\"\"Quoted\"\" tea\",C\n"
    "cy,Crème brûlée,x\n"
    "cy,\"Fish, fried\",x\n"
    "cy,Salt & <pepper>,x\n"
    "cy,\"\"\"Quoted\"\" tea\",y\n";

// Ids tell cards and piles apart; a label names a card the first time its id comes.
const char studyCasolysis_c[] =
    "\xEF\xBB\xBF"
    "card_id,card_label,category_id,category_label,user_id\r\n"
    "1,Apple,10,Fruit,ann\r\n"
    "2,Crème brûlée,11,Sweet,ann\r\n"
    "3,\"Fish, fried\",12,Savoury,ann\r\n"
    "4,Salt & <pepper>,12,Savoury,ann\r\n"
    "5,\"\"\"Quoted\"\" tea\",11,sweet,ann\r\n"
    "1,Apple (red),20,Same,bob\r\n"
    "2,,20,Same,bob\r\n"
    "3,,21,Same,bob\r\n"
    "4,,21,Same,bob\r\n"
    "5,,22,Same,bob\r\n"
    "1,,30,x,cy\r\n2,,30,x,cy\r\n3,,30,x,cy\r\n4,,30,x,cy\r\n5,,31,x,cy\r\n";

// Semicolons, and a pile text that is a number one person writes two ways.
const char studyObjectsDown_c[] =
    "item;ann;bob;cy\n"
    "Apple;fruit;7;1\n"
    "Crème brûlée;sweet;7;1\n"
    "\"Fish, fried\";savoury;7.0;1\n"
    "Salt & <pepper>;savoury;7.0;1\n"
    "\"\"\"Quoted\"\" tea\";sweet;8;2\n";

const char studyPeopleDown_c[] =
    "judge\tApple\tCrème brûlée\tFish, fried\tSalt & <pepper>\t\"\"\"Quoted\"\"\ntea\"\t\t\n"
    "\n"
    "ann\tfruit\tsweet\tsavoury\tsavoury\tsweet\n"
    " bob \t A\tA \tB\tB\tC\textra\n"
    "cy\tx\tx\tx\tx\ty\n";

// The M1 sum of the study, as another program would export it: a lower
// triangle with the diagonal.
const char studySquare_c[] =
    ",Apple,Crème brûlée,\"Fish, fried\",Salt & <pepper>,\"\"\"Quoted\"\" tea\"\n"
    "Apple,3\n"
    "Crème brûlée,2,3\n"
    "\"Fish, fried\",1,1,3\n"
    "Salt & <pepper>,1,1,3,3\n"
    "\"\"\"Quoted\"\" tea\",0,1,0,0,3\n";

std::vector<double> cellsOf(const Matrix& m) {
    std::vector<double> cells;
    for (int r = 1; r <= m.getDimentions().rows; ++r)
        for (RowIterator it(*m.getRow(r)); it.more(); it.next()) cells.push_back(it.current()->getValue());
    return cells;
}

std::vector<double> m1Sum(const Matrix& pdf) {
    std::unique_ptr<BurtonMatrixData> set = generateM1Matrices(pdf);
    AggregateMatrix sum(set.get());
    return cellsOf(sum);
}

class TableTest : public ::testing::Test {
protected:
    TableRead read(const std::string& text, const std::string& name = "t.csv") {
        scratch.write(name, text);
        return readTable(scratch.file(name));
    }
    ScratchDir scratch;
};

TEST_F(TableTest, EveryLayoutOfOneStudyGivesTheM1SumOfItsPdfRows) {
    HandleInput rows(stdout);
    std::unique_ptr<Matrix> pdf(rows.getMatrix());
    std::istringstream lines(studyPdf_c);
    for (std::string line; std::getline(lines, line);) rows.getPDFMatrixFromString(line);
    ASSERT_EQ(pdf->getDimentions().rows, 3);
    const std::vector<double> expected = m1Sum(*pdf);

    struct Case {
        const char* text;
        TableRead::Layout layout;
    };
    const Case cases[] = {
        {studyLong_c, TableRead::Layout::longRows},
        {studyCasolysis_c, TableRead::Layout::longRows},
        {studyObjectsDown_c, TableRead::Layout::objectsDown},
        {studyPeopleDown_c, TableRead::Layout::peopleDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TableRead table = read(c.text);
        ASSERT_TRUE(table.ok()) << table.refusal.message();
        // Carriage returns alone end lines as well.
        std::string returns = c.text;
        for (char& ch : returns)
            if (ch == '\n') ch = '\r';
        TableRead fromReturns = read(returns);
        ASSERT_TRUE(fromReturns.ok()) << fromReturns.refusal.message();
        ASSERT_TRUE(fromReturns.pdf);
        EXPECT_EQ(cellsOf(*fromReturns.pdf), cellsOf(*table.pdf));
        EXPECT_EQ(table.layout, c.layout);
        EXPECT_EQ(table.leftOut, "");
        ASSERT_TRUE(table.pdf);
        EXPECT_TRUE(table.pdf->hasPDFMatrixSanity().ok());
        EXPECT_EQ(m1Sum(*table.pdf), expected);
        EXPECT_EQ(table.pdf->names().people, studyPeople_c);
        std::vector<std::string> objects = studyObjects_c;
        if (c.text == studyCasolysis_c) objects[0] = "Apple";  // the first label of an id names it
        EXPECT_EQ(table.pdf->names().objects, objects);
    }
    // Pile numbers in the order each person's piles first come.
    TableRead table = read(studyLong_c);
    EXPECT_EQ(cellsOf(*table.pdf), (std::vector<double>{1, 2, 3, 3, 2, 1, 1, 2, 2, 3, 1, 1, 1, 1, 2}));

    TableRead square = read(studySquare_c);
    ASSERT_TRUE(square.ok()) << square.refusal.message();
    EXPECT_EQ(square.layout, TableRead::Layout::square);
    EXPECT_TRUE(square.square.proximity);
    EXPECT_EQ(std::string(square.layoutText()), "proximities");
    EXPECT_EQ(square.square.names, studyObjects_c);
    EXPECT_EQ(square.square.cells, expected);
    AggregateMatrix aggregate(square.square);
    EXPECT_TRUE(aggregate.isAggregated());
    EXPECT_TRUE(aggregate.isProximity());
    EXPECT_EQ(cellsOf(aggregate), expected);
    EXPECT_EQ(aggregate.names().objects, studyObjects_c);
}

TEST_F(TableTest, TheFirstLabelSeenForACardIdNamesItEvenWhenItIsTheIdsText) {
    // Card 1 is labelled "1" first and "Apple" later; card 2 has no label
    // until "Pear", which then names it.
    TableRead table = read(
        "user,card_id,card_label,pile\n"
        "ann,1,1,a\nann,2,,b\n"
        "bob,1,Apple,a\nbob,2,Pear,a\n");
    ASSERT_TRUE(table.ok()) << table.refusal.message();
    EXPECT_EQ(table.pdf->names().objects, (std::vector<std::string>{"1", "Pear"}));
}

TEST_F(TableTest, AnObjectOrPersonWithAnEmptyNameGoesByItsNumber) {
    // Blank header cells: object 2 of the people-down table, person 2 of
    // the objects-down one (kept, and so row 1 once person 1 is left out).
    TableRead across = read("judge,A,,C\np1,1,1,2\np2,1,2,2\n");
    ASSERT_TRUE(across.ok()) << across.refusal.message();
    EXPECT_EQ(across.pdf->names().objects, (std::vector<std::string>{"A", "2", "C"}));
    TableRead down = read(",ann,,\"\",bob\nA,1,1,1,1\nB,,2,2,2\nC,,2,2,1\n");
    ASSERT_TRUE(down.ok()) << down.refusal.message();
    EXPECT_EQ(down.leftOut, "Left out 1 of 4 people: 'ann' (fewer than two objects sorted)\n");
    EXPECT_EQ(down.pdf->names().people, (std::vector<std::string>{"1", "2", "bob"}));
    TableRead square = read(",A,,C\nA,0\n,1,0\nC,2,3,0\n");
    ASSERT_TRUE(square.ok()) << square.refusal.message();
    EXPECT_EQ(square.square.names, (std::vector<std::string>{"A", "2", "C"}));
}

TEST_F(TableTest, SquareTablesAreMirroredAndToldApartByTheirDiagonal) {
    // An upper triangle with an empty diagonal and a corner word: distances.
    TableRead distances = read("distance;a;b;c\na;;1,5;2\nb;;;4\nc\n");
    ASSERT_TRUE(distances.ok()) << distances.refusal.message();
    EXPECT_FALSE(distances.square.proximity);
    EXPECT_EQ(std::string(distances.layoutText()), "dissimilarities");
    EXPECT_EQ(distances.square.cells, (std::vector<double>{0, 1.5, 2, 1.5, 0, 4, 2, 4, 0}));
    // A full symmetric table; a person word in the corner does not make it a sorting.
    TableRead full = read("participant,a,b\na,5,1\nb,1,5\n");
    ASSERT_TRUE(full.ok()) << full.refusal.message();
    EXPECT_EQ(full.layout, TableRead::Layout::square);
    EXPECT_TRUE(full.square.proximity);
}

TEST_F(TableTest, EachRefusalIsOneLineAndMakesNothing) {
    struct Case {
        std::string text;
        std::string refusal;
    };
    const std::string f = scratch.file("t.csv");
    const Case cases[] = {
        {"", "The file called '" + f + "' is empty\n"},
        {"\n ,, \n\n", "The file called '" + f + "' is empty\n"},
        {"user,card,pile\nann,a,1\x00\n"s, "The file called '" + f + "' holds NUL bytes (line 2): it is not text\n"},
        {"user,card,pile\nann,caf\xE9,1\n", "The file called '" + f + "' is not UTF-8 text (line 2)\n"},
        {"user,card,pile\nann,\xED\xA0\x80,1\n", "The file called '" + f + "' is not UTF-8 text (line 2)\n"},
        {"user,card,pile\nann,a,\xC3", "The file called '" + f + "' is not UTF-8 text (line 2)\n"},
        {"name,colour\nann,red\n",
         "The first line of '" + f +
             "' fits no table layout: looked for person, card and pile columns (such as user, "
             "card, category), a person word first (such as participant), a card word or "
             "nothing first (such as item), or the names of the first column across the "
             "first line\n"},
        {"user,card,pile\nann,a,1\nbob,a,2\n", "The table in '" + f + "' has fewer than two objects\n"},
        {",ann\na,1\n", "The table in '" + f + "' has fewer than two objects\n"},
        {"user,card,pile\n", "The table in '" + f + "' has fewer than two objects\n"},
        {"participant,a,b\n", "The table in '" + f + "' holds no sortings\n"},
        {"user,card,pile\nann,a,1\nann,b,2\n,a,1\n", "Row 4 of '" + f + "' names no person\n"},
        {"user,card,pile\nann,,1\n", "Row 2 of '" + f + "' names no card\n"},
        {",ann,bob\na,1,1\nb,1,2\na,2,2\n", "The table in '" + f + "' names the object 'a' twice\n"},
        {",a,b\na,1,x y\nb,2,1\n",
         "The table in '" + f + "' holds 'x y' in row 'a', column 'b', which is not a number\n"},
        {",a,b\na,1,0x2\nb,2,1\n",
         "The table in '" + f + "' holds '0x2' in row 'a', column 'b', which is not a number\n"},
        {",a,b,c\na,1,2,\nb,2,1,3\nc,2,3,1\n",
         "The table in '" + f +
             "' is not symmetric: row 'a', column 'c' holds nothing but row 'c', column 'a' holds 2\n"},
        {",a,b,c\na,1,2,3\nb,2,1,4\nc,3,5,1\n",
         "The table in '" + f + "' is not symmetric: row 'b', column 'c' holds 4 but row 'c', column 'b' holds 5\n"},
        // A quote that never closes would take every later line into one field.
        {"user,card,pile\np1,a,x\np1,b,y\np5,Card 9,\"pile 2\np6,a,x\np6,b,x\n",
         "The table in '" + f + "' has a quote on line 4 that never closes\n"},
        {"user,card,pile\np1,a,x\np1,b,\"y", "The table in '" + f + "' has a quote on line 3 that never closes\n"},
        {"user,card,pile\np1,a,\"x\ny\",\"z\np1,b,y\n",
         "The table in '" + f + "' has a quote on line 3 that never closes\n"},
        {",ann,bob\r\"a\",1,\"1\rb,1,2\r", "The table in '" + f + "' has a quote on line 2 that never closes\n"},
        // Nearly square tables of numbers: a row missing or one too many.
        {",a,b,c\na,0,1,2\nc,2,3,0\n", "The table in '" + f + "' has no row for 'b', which its first line names\n"},
        {",a,b\nx,1,2\nb,1,0\na,0,1\n", "The table in '" + f + "' has a row 'x', which its first line does not name\n"},
        {"judge,a,b,a\np,1,1,2\n", "The table in '" + f + "' names the object 'a' twice\n"},
        // Rows of cards placed whose pile column has no known header.
        {"Participant,Card,Bin\nann,a,1\nann,b,2\n",
         "The first line of '" + f +
             "' has person and card columns but no pile column: looked for category, category label, category "
             "name, category title, category id, pile, pile name, pile id, group, group name, group id, cluster\n"},
        {"judge,a,b\nann,1,1\nbob,1,2\nann,2,2\n", "'ann' is on rows 2 and 4: is this one row per card placed?\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TableRead table = read(c.text);
        EXPECT_EQ(table.refusal.message(), c.refusal);
        EXPECT_FALSE(table.pdf);
    }
    EXPECT_EQ(readTable(scratch.file("absent.csv")).refusal.message(),
              "The file called '" + scratch.file("absent.csv") + "' does not exist\n");
    EXPECT_EQ(readTable(scratch.file("")).refusal.message(),
              "The file called '" + scratch.file("") + "' does not exist\n");
    // A FIFO that nobody writes to is empty, not a wait for good (the
    // alarm ends the run should it wait).
    ASSERT_EQ(mkfifo(scratch.file("fifo").c_str(), 0600), 0);
    alarm(10);
    EXPECT_EQ(readTable(scratch.file("fifo")).refusal.message(),
              "The file called '" + scratch.file("fifo") + "' is empty\n");
    alarm(0);
}

// A matrix's cells as text, "." for a cell not sorted.
std::string cellTextOf(const Matrix& m) {
    std::string text;
    for (double v : cellsOf(m)) text += (text.empty() ? "" : " ") + (v == v ? std::to_string(int(v)) : "."s);
    return text;
}

TEST_F(TableTest, PeopleWhoSortedSomeObjectsAreKeptWithTheRestNotSorted) {
    // Of seven people three are left out: a card in two piles, or fewer
    // than two cards sorted. The others are kept, a card they did not
    // place (or placed without a pile) not sorted.
    TableRead table = read(
        "user,card,pile\n"
        "ok,a,1\nok,b,1\nok,c,2\n"
        "p1,a,1\np1,b,1\n"                  // c missing
        "p2,a,1\np2,b,\np2,c,1\n"           // b with an empty pile
        "p3,a,1\np3,a,2\np3,b,1\np3,c,1\n"  // a in two piles
        "p4,a,1\n"                          // b and c missing
        "p5,c,1\np5,b,2\n"
        "p6,a,1\np6,b,\np6,c,\n");
    ASSERT_TRUE(table.ok()) << table.refusal.message();
    EXPECT_EQ(table.leftOut,
              "Left out 3 of 7 people: 'p3' ('a' in two piles), 'p4' (fewer than two objects sorted), "
              "'p6' (fewer than two objects sorted)\n");
    EXPECT_EQ(table.partial, "3 of 4 people sorted only some of the 3 objects (between 2 and 2 each)\n");
    EXPECT_EQ(table.pdf->names().people, (std::vector<std::string>{"ok", "p1", "p2", "p5"}));
    EXPECT_EQ(table.pdf->names().objects, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(cellTextOf(*table.pdf), "1 1 2 1 1 . 1 . 1 . 2 1");
    EXPECT_TRUE(table.pdf->hasPDFMatrixSanity().ok());

    // The wide layouts: an empty cell (between two tabs too) is a card not
    // sorted; the least and most count only those who sorted some.
    TableRead tabs = read("judge\ta\tb\tc\nann\t \t1\t2\nbob\t1\t1\t1\ncy\t1\t\t\n");
    EXPECT_EQ(tabs.leftOut, "Left out 1 of 3 people: 'cy' (fewer than two objects sorted)\n");
    EXPECT_EQ(tabs.partial, "1 of 2 people sorted only some of the 3 objects (between 2 and 2 each)\n");
    EXPECT_EQ(cellTextOf(*tabs.pdf), ". 1 2 1 1 1");
    TableRead wide = read(",ann,bob,cy\na,1,1,1\nb,,2,1\nc,2,,1\nd,,3,2\n");
    ASSERT_TRUE(wide.ok()) << wide.refusal.message();
    EXPECT_EQ(wide.leftOut, "");
    EXPECT_EQ(wide.partial, "2 of 3 people sorted only some of the 4 objects (between 2 and 3 each)\n");
    EXPECT_EQ(cellTextOf(*wide.pdf), "1 . 2 . 1 2 . 3 1 1 1 2");

    // One person, who sorted some.
    EXPECT_EQ(read("user,card,pile\nann,a,1\nann,b,1\nbob,c,1\n").partial,
              "1 of 1 person sorted only some of the 3 objects (between 2 and 2 each)\n");
    EXPECT_EQ(read(studyLong_c).partial, "");
}

TEST_F(TableTest, TheFirstColumnDecidesWhetherATableIsSquare) {
    // Rows in another order are read by their names.
    TableRead inOrder = read(",a,b,c\na,0,1,2\nb,1,0,3\nc,2,3,0\n");
    TableRead shuffled = read(",a,b,c\nc,2,3,0\na,0,1,2\nb,1,0,3\n");
    ASSERT_TRUE(inOrder.ok()) << inOrder.refusal.message();
    ASSERT_TRUE(shuffled.ok()) << shuffled.refusal.message();
    EXPECT_EQ(shuffled.layout, TableRead::Layout::square);
    EXPECT_EQ(shuffled.square.cells, inOrder.square.cells);
    EXPECT_EQ(shuffled.square.names, inOrder.square.names);
    // A lower triangle in another order is mirrored as well.
    TableRead triangle = read(",a,b,c\nb,1\nc,2,3\na\n");
    ASSERT_TRUE(triangle.ok()) << triangle.refusal.message();
    EXPECT_EQ(triangle.square.cells, inOrder.square.cells);
    // Names that only nearly repeat the first line, with piles that are no
    // numbers, are sortings; so are rows of more objects than the first
    // line has people, piles numbered or not.
    const struct {
        const char* text;
        TableRead::Layout layout;
        int people, objects;
    } sortings[] = {
        {",a,b,c\na,x,y,x\nb,x,x,y\n", TableRead::Layout::objectsDown, 3, 2},
        {",,a,b\n,x,y,1\nb,1,1,2\n", TableRead::Layout::objectsDown, 3, 2},
        {",1,2\n1,1,1\n2,1,2\n3,2,2\n4,2,1\n", TableRead::Layout::objectsDown, 2, 4},
        {"judge,a,b\na,1,2\nb,2,1\nc,1,1\nd,2,2\n", TableRead::Layout::peopleDown, 4, 2},
    };
    for (const auto& c : sortings) {
        SCOPED_TRACE(c.text);
        TableRead table = read(c.text);
        ASSERT_TRUE(table.ok()) << table.refusal.message();
        EXPECT_EQ(table.layout, c.layout);
        EXPECT_EQ(table.pdf->getDimentions().rows, c.people);
        EXPECT_EQ(table.pdf->getDimentions().columns, c.objects);
    }
}

TEST_F(TableTest, ControlCharactersInNamesBecomeBlanks) {
    // An escape sequence that sets a terminal's title, a backspace, a C1
    // control and a right-to-left override.
    TableRead table = read(
        "user,card,pile\n"
        "\"\x1B]0;owned\x07\",a\tb,x\n"
        "\"\x1B]0;owned\x07\",c\bd,y\n"
        "bob,a\tb,x\nbob,c\bd,x\n"
        "\xC2\x9B\xE2\x80\xAE"
        "cy,a\tb,x\n\xC2\x9B\xE2\x80\xAE"
        "cy,c\bd,x\n");
    ASSERT_TRUE(table.ok()) << table.refusal.message();
    EXPECT_EQ(table.pdf->names().objects, (std::vector<std::string>{"a b", "c d"}));
    EXPECT_EQ(table.pdf->names().people, (std::vector<std::string>{" ]0;owned ", "bob", "  cy"}));
    EXPECT_EQ(table.blankedNames, "Made a blank of each control character in 4 names\n");
    TableRead square = read(",a\x1B[2J,b\na\x1B[2J,0,1\nb,1,0\n");
    ASSERT_TRUE(square.ok()) << square.refusal.message();
    EXPECT_EQ(square.square.names, (std::vector<std::string>{"a [2J", "b"}));
    EXPECT_EQ(square.blankedNames, "Made a blank of each control character in 1 name\n");
    // A refusal that quotes text quotes it blanked too.
    EXPECT_EQ(
        read(",a,b\na,0,\x1B[2J\nb,1,0\n").refusal.message(),
        "The table in '" + scratch.file("t.csv") + "' holds ' [2J' in row 'a', column 'b', which is not a number\n");
    EXPECT_EQ(read(studyLong_c).blankedNames, "");
}

// A field of 64 MiB with 48 MiB to spare: refused, and the memory goes back.
TEST_F(TableTest, ATableLargerThanTheMemoryLeftIsRefused) {
    scratch.write("huge.csv", "user,card,pile\nann,a," + std::string(64 << 20, 'x') + "\nann,b,y\n");
    const std::string file = scratch.file("huge.csv");
    const LimitedRun run = runUnderMemoryLimit(rlim_t(48) << 20, [&file] {
        const TableRead table = readTable(file);
        std::vector<char> after(32 << 20, 'x');
        return table.refusal.message() == "The table in '" + file + "' needs more memory than koruvex may have\n" &&
               !table.pdf && after.back() == 'x';
    });
    if (run == LimitedRun::unlimited) GTEST_SKIP() << "no memory limit can be set here";
    EXPECT_EQ(run, LimitedRun::passed);
}

// Ctrl-C while a table streams in, as if without end, stops the read:
// nothing is made.
TEST_F(TableTest, CtrlCStopsATableThatNeverEnds) {
    const std::string fifo = scratch.file("endless.csv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A reader from the start, so that the writer is there before the table
    // is read and never meets a pipe without one.
    const int keeper = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(keeper, 0);
    std::promise<void> connected;
    std::thread writer([&fifo, &connected] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        connected.set_value();
        if (fd < 0) return;
        std::string rows = "user,card,pile\n";
        for (std::size_t written = 0; written < (8u << 20); written += rows.size()) {
            if (::write(fd, rows.data(), rows.size()) <= 0) break;
            rows.assign(1000, 'x').append(",a,x\n");
        }
        interrupt();
        ::close(fd);
    });
    connected.get_future().wait();
    alarm(20);
    const TableRead table = readTable(fifo);
    alarm(0);
    writer.join();
    ::close(keeper);
    EXPECT_TRUE(interrupted());
    clearInterruption();
    EXPECT_TRUE(table.interrupted);
    EXPECT_FALSE(table.ok());
    EXPECT_EQ(table.refusal.message(), "");
    EXPECT_FALSE(table.pdf);
}

TEST(TableTextTest, QuotedFieldsReadAsThePlainOnes) {
    // Each line plain and with every field quoted: the rows agree, though
    // only the quoted lines go through the quote parser.
    const char* lines[] = {"a,b,c", " a , ,c ", ",,x", "a,b,", "1.5,-2,3e4", "\tx\t,y"};
    for (const char* line : lines) {
        std::string plain = std::string(line) + "\n", quoted;
        std::string field;
        for (const char* c = line;; ++c) {
            if (*c == ',' || *c == '\0') {
                const std::size_t b = field.find_first_not_of(" \t"), e = field.find_last_not_of(" \t");
                quoted += "\"" + (b == std::string::npos ? "" : field.substr(b, e - b + 1)) + "\"";
                field.clear();
                if (*c == '\0') break;
                quoted += ',';
            } else {
                field += *c;
            }
        }
        quoted += "\n";
        auto rowsOf = [](const std::string& text) {
            std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
            std::vector<std::vector<std::string>> rows;
            {
                TableText table(file);
                std::vector<std::string_view> fields;
                while (table.next(fields)) rows.emplace_back(fields.begin(), fields.end());
            }
            std::fclose(file);
            return rows;
        };
        EXPECT_EQ(rowsOf("h,h,h\n" + plain), rowsOf("h,h,h\n" + quoted)) << line;
    }
}

// Each kept person's piles as "first object:text".
std::vector<std::vector<std::string>> pileTextsOf(const Matrix& pdf) {
    std::vector<std::vector<std::string>> people;
    for (int person = 0; person < pdf.getDimentions().rows; ++person) {
        people.emplace_back();
        for (const PileLabel& label : pdf.pileLabels().of(person))
            people.back().push_back(std::to_string(label.object) + ":" + pdf.pileLabels().text(label));
    }
    return people;
}

TEST_F(TableTest, EachPileKeepsItsTextKnownByItsFirstObject) {
    using Texts = std::vector<std::vector<std::string>>;
    const Texts study = {{"0:fruit", "1:sweet", "2:savoury"}, {"0:A", "2:B", "4:C"}, {"0:x", "4:y"}};
    EXPECT_EQ(pileTextsOf(*read(studyLong_c).pdf), study);
    EXPECT_EQ(pileTextsOf(*read(studyPeopleDown_c).pdf), study);
    // A pile id tells piles apart; its label's first text names it.
    EXPECT_EQ(pileTextsOf(*read(studyCasolysis_c).pdf),
              (Texts{{"0:Fruit", "1:Sweet", "2:Savoury"}, {"0:Same", "2:Same", "4:Same"}, {"0:x", "4:x"}}));
    EXPECT_EQ(pileTextsOf(*read(studyObjectsDown_c).pdf),
              (Texts{{"0:fruit", "1:sweet", "2:savoury"}, {"0:7", "2:7.0", "4:8"}, {"0:1", "4:2"}}));
    // Only the people kept have rows and texts.
    TableRead some = read("user,card,pile\np1,a,x\nok,a,1\nok,b,one\nok,c,1\n");
    EXPECT_EQ(pileTextsOf(*some.pdf), (Texts{{"0:1", "1:one"}}));
    // A copy of the matrix shares them; a square table has none.
    EXPECT_EQ(pileTextsOf(Matrix(*some.pdf)), pileTextsOf(*some.pdf));
    EXPECT_TRUE(AggregateMatrix(read(studySquare_c).square).pileLabels().empty());
}

TEST_F(TableTest, HeaderWordsOfEachKindFindTheirColumns) {
    // Each word as the one column of its kind beside two known ones.
    const struct {
        const char* word;
        HeaderWord kind;
    } words[] = {
        {"ParticipantID", HeaderWord::person}, {"respondent_id", HeaderWord::person},
        {"Subject ID", HeaderWord::person},    {"ResponseId", HeaderWord::person},
        {"tester", HeaderWord::person},        {"Consumer", HeaderWord::person},
        {"informant", HeaderWord::person},     {"Panellist", HeaderWord::person},
        {"rater", HeaderWord::person},         {"SORTER", HeaderWord::person},
        {"Card Title", HeaderWord::cardLabel}, {"items", HeaderWord::cardLabel},
        {"Products", HeaderWord::cardLabel},   {"sample", HeaderWord::cardLabel},
        {"samples", HeaderWord::cardLabel},    {"stimuli", HeaderWord::cardLabel},
        {"objects", HeaderWord::cardLabel},    {"category_title", HeaderWord::pileLabel},
        {"Pile Name", HeaderWord::pileLabel},  {"pile-id", HeaderWord::pileId},
    };
    for (const auto& w : words) {
        SCOPED_TRACE(w.word);
        EXPECT_EQ(headerWord(w.word), w.kind);
        const std::string others = w.kind == HeaderWord::person                                      ? "card,pile"
                                   : w.kind == HeaderWord::pileId || w.kind == HeaderWord::pileLabel ? "user,card"
                                                                                                     : "user,pile";
        TableRead table = read(std::string(w.word) + "," + others + "\n" +
                               (w.kind == HeaderWord::person      ? "ann,a,x\nann,b,y\n"
                                : w.kind == HeaderWord::cardLabel ? "a,ann,x\nb,ann,y\n"
                                                                  : "x,ann,a\ny,ann,b\n"));
        ASSERT_TRUE(table.ok()) << table.refusal.message();
        EXPECT_EQ(table.layout, TableRead::Layout::longRows);
        EXPECT_EQ(table.pdf->names().objects, (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(cellTextOf(*table.pdf), "1 2");
    }
    // Words of a person or a card first tell the wide layouts apart.
    EXPECT_EQ(read("informant,a,b\nann,1,2\n").layout, TableRead::Layout::peopleDown);
    EXPECT_EQ(read("stimuli,ann,bob\na,1,2\nb,1,1\n").layout, TableRead::Layout::objectsDown);
}

TEST_F(TableTest, ColumnsThatHoldNoSortingAreLeftOutOrWarnedOf) {
    // Objects down: the columns that describe people are left out; a column
    // that lumps or splits every object it holds is kept, with a warning.
    TableRead table = read(
        "item,Code,ann,Group size,bob,date,cy,NOTES,dee\n"
        "a,7,x,3,1,1 May,p,fine,1\n"
        "b,8,x,3,2,1 May,p,,1\n"
        "c,9,y,3,3,1 May,,,2\n");
    ASSERT_TRUE(table.ok()) << table.refusal.message();
    EXPECT_EQ(table.columnsLeftOut,
              "Left out the column 'Code' (not a sorting)\n"
              "Left out the column 'Group size' (not a sorting)\n"
              "Left out the column 'date' (not a sorting)\n"
              "Left out the column 'NOTES' (not a sorting)\n");
    EXPECT_EQ(table.pdf->names().people, (std::vector<std::string>{"ann", "bob", "cy", "dee"}));
    EXPECT_EQ(table.warnings,
              "Warning: 1 of 4 people puts every object in one pile: 'cy'\n"
              "Warning: 1 of 4 people puts each object in a pile of its own: 'bob'\n");
    // Such words are people's names across a people-down table's rows, and
    // objects across its first line; lumpers there are not warned of.
    TableRead across = read("judge,age,id\ncode,1,1\nann,1,2\n");
    ASSERT_TRUE(across.ok()) << across.refusal.message();
    EXPECT_EQ(across.pdf->names().objects, (std::vector<std::string>{"age", "id"}));
    EXPECT_EQ(across.columnsLeftOut, "");
    EXPECT_EQ(across.warnings, "");
    // Every column left out: nothing to read.
    TableRead none = read(",age,sex\na,1,m\nb,2,f\n");
    EXPECT_EQ(none.refusal.message(), "The table in '" + scratch.file("t.csv") + "' holds no sortings\n");
    EXPECT_EQ(none.columnsLeftOut,
              "Left out the column 'age' (not a sorting)\nLeft out the column 'sex' (not a sorting)\n");
}

TEST_F(TableTest, WholeNumberCardIdsNumberTheObjectsInTheirOrder) {
    // Ids 10, 2, 1 come in that order; the objects are 1, 2, 10, and each
    // person's piles keep their texts, known by an object of the new order.
    TableRead ids = read(
        "user,card id,card label,pile\n"
        "ann,10,Ten,x\nann,2,Two,y\nann,1,One,y\n"
        "bob,2,,z\nbob,1,,w\n");
    ASSERT_TRUE(ids.ok()) << ids.refusal.message();
    EXPECT_EQ(ids.pdf->names().objects, (std::vector<std::string>{"One", "Two", "Ten"}));
    EXPECT_EQ(cellTextOf(*ids.pdf), "2 2 1 2 1 .");
    EXPECT_EQ(pileTextsOf(*ids.pdf), (std::vector<std::vector<std::string>>{{"2:x", "0:y"}, {"1:z", "0:w"}}));
    // Numbers as card texts too; ids that are not all whole numbers keep
    // the order they come in.
    EXPECT_EQ(read("user,card,pile\nann,3,x\nann,-1,y\nann,03,x\n").pdf->names().objects,
              (std::vector<std::string>{"-1", "3", "03"}));
    const char* const asTheyCome[] = {"3,x\nann,1.5,y\nann,2,x\n", "3,x\nann,a1,y\nann,2,x\n",
                                      "3,x\nann,+1,y\nann,2,x\n"};
    for (const char* rows : asTheyCome) {
        SCOPED_TRACE(rows);
        TableRead table = read("user,card,pile\nann,"s + rows);
        ASSERT_TRUE(table.ok()) << table.refusal.message();
        EXPECT_EQ(table.pdf->names().objects[0], "3");
    }
}

TEST_F(TableTest, EmptyOrNaCellsOfASquareTableArePairsWithoutAValue) {
    const std::vector<double> expected = {0, notSorted_c, 1, notSorted_c, 0, 2, 1, 2, 0};
    auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (!(a[k] == b[k] || (a[k] != a[k] && b[k] != b[k]))) return false;
        return true;
    };
    const char* const tables[] = {
        ",a,b,c\na,0,NA,1\nb,na,0,2\nc,1,2,0\n",  // full, NA in any case
        ",a,b,c\na,0,,1\nb,,0,2\nc,1,2,0\n",      // full, empty
        ",a,b,c\na\nb,\nc,1,2\n",                 // a lower triangle
        ",a,b,c\na,,NA,1\nb,,,2\nc\n",            // an upper one
    };
    for (const char* text : tables) {
        SCOPED_TRACE(text);
        TableRead table = read(text);
        ASSERT_TRUE(table.ok()) << table.refusal.message();
        EXPECT_EQ(table.layout, TableRead::Layout::square);
        EXPECT_FALSE(table.square.proximity);
        EXPECT_TRUE(same(table.square.cells, expected));
    }
    // A value in one half only: the halves differ.
    EXPECT_EQ(read(",a,b,c\na,0,NA,1\nb,3,0,2\nc,1,2,0\n").refusal.message(),
              "The table in '" + scratch.file("t.csv") +
                  "' is not symmetric: row 'a', column 'b' holds nothing but row 'b', column 'a' holds 3\n");
}

TEST(TableTextTest, DelimiterIsTheOneTheFirstLineHoldsMostOutsideQuotes) {
    EXPECT_EQ(detectDelimiter("a;b,c;d\n1,2,3,4,5,6\n"), ';');
    EXPECT_EQ(detectDelimiter("\"a;b;c\",d,e\n"), ',');
    EXPECT_EQ(detectDelimiter("a\tb;c\td,e\n"), '\t');
    EXPECT_EQ(detectDelimiter("a;b,c\n"), ',');   // a tie goes to the comma
    EXPECT_EQ(detectDelimiter("a;b\tc\n"), ';');  // then to the semicolon
    EXPECT_EQ(detectDelimiter("\n\n;,;\n,,,,,\n"), ';');
    EXPECT_EQ(detectDelimiter("solo\n"), ',');
}

}  // namespace
