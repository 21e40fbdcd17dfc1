#!/usr/bin/python3
"""Reads koruvex's workbooks back with another program and checks that each
sheet holds what the CSV files of the same study hold: numbers as numbers,
names as text (a name like "=cmd" never a formula), the same values.

  workbook_readers.py openpyxl|libreoffice KORUVEX TRANSCRIPTS

openpyxl reads the file itself; LibreOffice converts each sheet to CSV with
its text cells quoted. Exits 77 (skipped) when the reader is not installed.
"""
import csv
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

SKIP = 77

STUDIES = [("analysis/names_that_look_like_formulas/in/cards.csv", "cards"),
           ("analysis/groups_of_a_card_sort/in/menu.csv", "menu")]
SHEET_FILES = {"Groups": "groups.csv", "Pile names": "piles.csv", "Cards": "cards.csv", "People": "people.csv"}


def csv_field(text):
    """A name as the CSV files write it, before quoting."""
    return "'" + text if text[:1] and text[0] in "=+-@\t\r" else text


def run_koruvex(koruvex, folder, transcripts):
    lines = []
    for path, name in STUDIES:
        shutil.copy(os.path.join(transcripts, path), folder)
        lines += ["open " + os.path.basename(path)] + [name + "->" + p for p in ("workbook", "groups", "stability", "consensus")]
    lines += ["menu->m1", "menu.m1->sum", "menu.m1.agg->workbook", "menu.m1.agg->groups", "exit", "n"]
    subprocess.run([koruvex], input="\n".join(lines) + "\n", cwd=folder, text=True, check=True,
                   stdout=subprocess.DEVNULL, timeout=120)


def read_openpyxl(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    sheets = {}
    for ws in book:
        rows = []
        for row in ws.iter_rows():
            for cell in row:
                assert cell.data_type != "f", f"{path} {ws.title}!{cell.coordinate} is a formula"
            rows.append([cell.value for cell in row])
        sheets[ws.title] = rows
    frozen = {ws.title: ws.freeze_panes for ws in book}
    assert frozen["Similarity"] == "B2", frozen
    assert all(pane == "A2" for title, pane in frozen.items() if title != "Similarity"), frozen
    scales = [rule.colorScale for ranges in book["Similarity"].conditional_formatting for rule in ranges.rules]
    assert len(scales) == 1 and len(scales[0].color) == 3, f"{path}: no three-colour scale"
    return sheets


def read_libreoffice(path, folder):
    out = os.path.join(folder, "lo-" + os.path.basename(path))
    os.mkdir(out)
    # Text cells quoted, every sheet to a file of its own, values in full.
    options = "44,34,76,1,,0,true,true,false,false,false,-1"
    subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(folder, "profile"), "--headless",
                    "--convert-to", "csv:Text - txt - csv (StarCalc):" + options, "--outdir", out, path],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240)
    stem = os.path.splitext(os.path.basename(path))[0]
    sheets = {}
    for sheet_file in glob.glob(os.path.join(out, "*.csv")):
        title = os.path.basename(sheet_file)[len(stem) + 1:-len(".csv")]
        with open(sheet_file, newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f, quoting=csv.QUOTE_NONNUMERIC))
        sheets[title] = [[None if v == "" else v for v in row] for row in rows]
    return sheets


def same_number(expected_text, value, reader):
    if not isinstance(value, (int, float)) or isinstance(value, bool):
        return False
    expected = float(expected_text)
    if reader == "openpyxl":
        # The file keeps 16 significant digits of each number.
        return float("%.16g" % expected) == value
    # LibreOffice's CSV shows 15.
    return abs(value - expected) <= 1e-14 * max(1.0, abs(expected))


def check_against_csv(sheet, csv_path, reader, where):
    with open(csv_path, newline="", encoding="utf-8") as f:
        expected = list(csv.reader(f))
    header = expected[0]
    text_columns = {"label", "name", "spellings", "top_cards"}
    assert [v for v in sheet[0]] == header, f"{where}: header {sheet[0]} != {header}"
    assert len(sheet) == len(expected), f"{where}: {len(sheet)} rows, the file {len(expected)}"
    for r, (got, want) in enumerate(zip(sheet[1:], expected[1:]), start=2):
        got = list(got) + [None] * (len(want) - len(got))
        for column, value, text in zip(header, got, want):
            place = f"{where} row {r} {column}"
            if text == "":
                assert value is None, f"{place}: {value!r} for an empty field"
            elif column in text_columns:
                assert isinstance(value, str) and csv_field(value) == text, f"{place}: {value!r} for {text!r}"
            else:
                assert same_number(text, value, reader), f"{place}: {value!r} for {text!r}"


def check_similarity(sheets, people, where):
    """The similarity against the counts of a PDF matrix's workbook."""
    similarity, counts = sheets["Similarity"], sheets["Counts"]
    names = similarity[0][1:]
    assert [row[0] for row in similarity[1:]] == names, f"{where}: names down differ from across"
    for a, label_a, b, label_b, together, sorted_both in counts[1:]:
        a, b = int(a), int(b)
        assert (label_a, label_b) == (names[a - 1], names[b - 1]), f"{where}: pair {a},{b} names"
        assert sorted_both == people, f"{where}: pair {a},{b} sorted by {sorted_both}"
        for value in (similarity[a][b], similarity[b][a]):
            assert abs(value - 100 * together / sorted_both) < 1e-12, f"{where}: {a},{b} is {value}"


def main():
    reader, koruvex, transcripts = sys.argv[1:4]
    if reader == "openpyxl":
        try:
            import openpyxl  # noqa: F401
        except ImportError:
            print("openpyxl is missing: install the Debian package python3-openpyxl")
            return SKIP
    elif shutil.which("soffice") is None:
        print("LibreOffice is missing: install the Debian package libreoffice-calc-nogui")
        return SKIP
    with tempfile.TemporaryDirectory() as folder:
        run_koruvex(koruvex, folder, transcripts)
        books = {}
        for name in ("cards", "menu", "menu.m1.agg"):
            path = os.path.join(folder, name + ".xlsx")
            with zipfile.ZipFile(path) as z:
                for part in z.namelist():
                    if part.startswith("xl/worksheets/"):
                        assert b"<f>" not in z.read(part), f"{name}: {part} holds a formula"
            books[name] = read_openpyxl(path) if reader == "openpyxl" else read_libreoffice(path, folder)
        expected_sheets = {"cards": ["Similarity", "Counts", "Groups", "Pile names", "Cards", "People"],
                           "menu": ["Similarity", "Counts", "Groups", "Pile names", "Cards", "People"],
                           "menu.m1.agg": ["Similarity", "Groups"]}
        for name, sheets in books.items():
            assert sorted(sheets) == sorted(expected_sheets[name]), f"{name}: sheets {sorted(sheets)}"
            stem = "menu" if name == "menu.m1.agg" else name
            for title, suffix in SHEET_FILES.items():
                csv_name = (name if title == "Groups" else stem) + "." + suffix
                if title in sheets:
                    check_against_csv(sheets[title], os.path.join(folder, csv_name), reader, f"{name} {title}")
        check_similarity(books["cards"], 7, "cards")
        check_similarity(books["menu"], 5, "menu")
        # The M1 sum of the same study: its cells as percentages of the 5 people.
        aggregate = books["menu.m1.agg"]["Similarity"]
        assert [row[1:] for row in aggregate] == [row[1:] for row in books["menu"]["Similarity"]], \
            "the aggregate's similarity differs from its study's"
        people = books["cards"]["People"]
        assert people[1][1] == "=cmd|' /C calc'!A0", people[1]
    print(f"{reader}: every sheet holds what the files hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
