#include "analysis/report/html_page.h"

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/svg/svg_text.h"

std::string htmlEscaped(const std::string& text) { return svgEscaped(text); }

namespace {

bool numeric(const std::string& cell) {
    if (cell.empty()) return false;
    const char c = cell[0];
    return (c >= '0' && c <= '9') || ((c == '-' || c == '+' || c == '.') && cell.size() > 1);
}

std::string cellOf(const char* tag, const std::string& text, bool scope) {
    std::string out = std::string("<") + tag;
    if (scope) out += " scope=\"row\"";
    if (numeric(text)) out += " class=\"n\"";
    return out + ">" + htmlEscaped(text) + "</" + tag + ">";
}

// Every occurrence of from in text replaced by to.
std::string replaced(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t found; (found = text.find(from, at)) != std::string::npos; at = found + from.size())
        out.append(text, at, found - at).append(to);
    return out.append(text, at, std::string::npos);
}

// The rules of a style sheet, each selector put under #key: a picture's
// style applies to the whole page that holds it.
std::string scopedRules(const std::string& css, const std::string& key) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t open; (open = css.find('{', at)) != std::string::npos;) {
        const std::size_t close = css.find('}', open);
        if (close == std::string::npos) break;
        std::string selectors = css.substr(at, open - at), scoped;
        for (std::size_t start = 0; start <= selectors.size();) {
            std::size_t comma = selectors.find(',', start);
            if (comma == std::string::npos) comma = selectors.size();
            std::string one = selectors.substr(start, comma - start);
            one.erase(0, one.find_first_not_of(" \n"));
            one.erase(one.find_last_not_of(" \n") + 1);
            if (!one.empty()) scoped += (scoped.empty() ? "#" : ", #") + key + " " + one;
            start = comma + 1;
        }
        out += scoped + " " + css.substr(open, close + 1 - open) + "\n";
        at = close + 1;
    }
    return out;
}

std::string scopedStyles(const std::string& body, const std::string& key) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t open; (open = body.find("<style>", at)) != std::string::npos;) {
        const std::size_t start = open + 7, close = body.find("</style>", start);
        if (close == std::string::npos) break;
        out.append(body, at, start - at).append("\n" + scopedRules(body.substr(start, close - start), key));
        at = close;
    }
    return out.append(body, at, std::string::npos);
}

}  // namespace

std::string htmlTable(const HtmlTable& table) {
    std::string out = table.cssClass.empty() ? "<table>\n" : "<table class=\"" + table.cssClass + "\">\n";
    if (!table.caption.empty()) out += "<caption>" + htmlEscaped(table.caption) + "</caption>\n";
    out += "<thead><tr>";
    for (const std::string& h : table.header) out += "<th scope=\"col\">" + htmlEscaped(h) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (const std::vector<std::string>& row : table.rows) {
        out += "<tr>";
        for (std::size_t c = 0; c < row.size(); ++c)
            out += c == 0 && table.rowHeaders ? cellOf("th", row[c], true) : cellOf("td", row[c], false);
        out += "</tr>\n";
    }
    return out + "</tbody>\n</table>\n";
}

std::string inlineSvg(const std::string& svg, const std::string& key, const std::string& title,
                      const std::string& caption) {
    const std::size_t open = svg.find("<svg");
    if (open == std::string::npos) return "";
    const std::size_t end = svg.find('>', open);
    std::string tag = replaced(svg.substr(open, end - open), " xmlns=\"http://www.w3.org/2000/svg\"", "");
    std::string body = svg.substr(end + 1);
    body = replaced(body, " id=\"", " id=\"" + key + "-");
    body = replaced(body, "href=\"#", "href=\"#" + key + "-");
    body = replaced(body, "\"url(#", "\"url(#" + key + "-");
    body = scopedStyles(body, key);
    const std::string name = htmlEscaped(title);
    return "<figure>\n" + tag + " id=\"" + key + "\" role=\"img\" aria-label=\"" + name + "\">\n<title>" + name +
           "</title>" + body + "<figcaption>" + htmlEscaped(caption) + "</figcaption>\n</figure>\n";
}

std::string paragraph(const std::string& text, const char* cssClass) {
    return std::string("<p") + (*cssClass ? std::string(" class=\"") + cssClass + "\"" : "") + ">" + htmlEscaped(text) +
           "</p>\n";
}

std::string notComputed(const std::string& why) { return paragraph(why, "none"); }

HoistedStyles hoistedStyles(const std::string& body) {
    HoistedStyles out;
    std::size_t at = 0;
    for (std::size_t open; (open = body.find("<style>", at)) != std::string::npos;) {
        const std::size_t close = body.find("</style>", open);
        if (close == std::string::npos) break;
        out.body.append(body, at, open - at);
        out.css.append(body, open + 7, close - open - 7);
        at = close + 8;
        if (at < body.size() && body[at] == '\n') ++at;
    }
    out.body.append(body, at, std::string::npos);
    return out;
}
