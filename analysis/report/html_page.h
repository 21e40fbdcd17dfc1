#ifndef KORUVEX_ANALYSIS_REPORT_HTML_PAGE_H
#define KORUVEX_ANALYSIS_REPORT_HTML_PAGE_H

#include <string>
#include <utility>
#include <vector>

// Pieces of a self-contained HTML page: escaped text, tables with header
// cells, and the analyses' SVG pictures set inline. Nothing on the page may
// refer to anything outside it, and many pictures share one document, so a
// picture's ids and styles are made its own before it goes in.

// text with what HTML reserves escaped; bytes that are not UTF-8 become
// U+FFFD and control characters a blank, as in the pictures.
std::string htmlEscaped(const std::string& text);

// One table: a header row of <th>, then rows whose first cell is a <th> of
// its row when rowHeaders is set. Cells are text, escaped here; a cell
// that starts with a digit, a sign or a point is aligned right.
struct HtmlTable {
    HtmlTable() = default;
    HtmlTable(std::vector<std::string> columns, std::string title, bool headed = false)
        : header(std::move(columns)), rowHeaders(headed), caption(std::move(title)) {}

    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    bool rowHeaders = false;
    std::string caption;
    std::string cssClass;
};
std::string htmlTable(const HtmlTable& table);

// A picture made as a file (an XML declaration, an svg element with its
// namespace and a <style>) as a <figure> of the page: the declaration and
// the namespace dropped, every id and reference to one prefixed with key,
// every style rule scoped to this picture, a <title> and role="img" with
// an aria-label, and caption below it. Empty when svg is.
std::string inlineSvg(const std::string& svg, const std::string& key, const std::string& title,
                      const std::string& caption);

// The body with every <style> element taken out, and their rules in order:
// the rules of a page go in its head, where every validator expects them.
struct HoistedStyles {
    std::string body;
    std::string css;
};
HoistedStyles hoistedStyles(const std::string& body);

// A paragraph of text, escaped; and one that says what could not be made.
std::string paragraph(const std::string& text, const char* cssClass = "");
std::string notComputed(const std::string& why);

#endif
