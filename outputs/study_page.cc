// The page's markup and its one style sheet, printed without breaking a
// table or a figure across pages.
#include "outputs/study_page.h"

#include "outputs/markup_text.h"

namespace anova {

namespace {

// The page must also read as XML, where a style element's content is parsed like other text, and
// this sheet goes in unescaped: it may hold no "less than" sign and no ampersand. Its class names,
// notes and rule, have to match those that StudyPageHtml writes.
constexpr const char* kStyle =
    R"(body { font-family: "DejaVu Sans", Arial, Helvetica, sans-serif; color: #000; background: #fff; margin: 2em auto; max-width: 60em; padding: 0 1em; line-height: 1.4; }
h1 { font-size: 1.5em; }
h2 { font-size: 1.25em; margin-top: 2em; border-bottom: 1px solid #888; }
h3 { font-size: 1.05em; }
pre.notes { font-size: 0.9em; background: #f4f4f4; padding: 0.8em; overflow-x: auto; }
table { border-collapse: collapse; margin: 1em 0 2em; font-variant-numeric: tabular-nums; }
caption { text-align: left; font-weight: bold; padding-bottom: 0.4em; }
th, td { padding: 0.2em 0.8em; text-align: right; white-space: nowrap; }
th:first-child, td:first-child { text-align: left; }
thead th { border-top: 2px solid #000; border-bottom: 1px solid #000; }
tbody tr:last-child td { border-bottom: 2px solid #000; }
tr.rule td { border-top: 1px solid #bbb; }
figure { margin: 1em 0 2.5em; break-inside: avoid; page-break-inside: avoid; }
figure svg { max-width: 100%; height: auto; }
table { break-inside: avoid; page-break-inside: avoid; }
footer { margin-top: 3em; font-size: 0.85em; color: #444; }
)";

// The id of the n-th (from 0) table or figure.
std::string Anchor(const char* kind, size_t n) { return kind + ("-" + std::to_string(n + 1)); }

// A list of links under a heading of the contents.
std::string ContentsPart(const std::string& heading, const char* kind,
                         const std::vector<std::string>& names) {
  // StudyPageHtml leaves out a section without entries, so a part without names must vanish too:
  // its heading would lead nowhere.
  if (names.empty()) return "";
  std::string html = "<li>" + MarkupText(heading) + "\n<ul>\n";
  for (size_t n = 0; n < names.size(); ++n) {
    // The links work by position: Anchor gives "table-1" for the first table here and again as the
    // id of the table itself, so both loops must run over the same list in the same order.
    html += "<li><a href=\"#" + Anchor(kind, n) + "\">" + MarkupText(names[n]) + "</a></li>\n";
  }
  return html + "</ul>\n</li>\n";
}

std::string ContentsHtml(const StudyPage& page) {
  std::vector<std::string> tables, figures;
  for (const PageTable& table : page.tables) tables.push_back(table.caption);
  for (const PageFigure& figure : page.figures) figures.push_back(figure.heading);
  return "<nav>\n<h2>Contents</h2>\n<ul>\n" + ContentsPart(page.tables_heading, "table", tables) +
         ContentsPart(page.figures_heading, "figure", figures) + "</ul>\n</nav>\n";
}

}  // namespace

// Builds the page front to back by appending to one string: head, title, contents, notes, tables,
// figures, footer. Notes, tables, figures and footer are left out, headings included, when they
// are empty. The page's texts pass through MarkupText; the style sheet and the figures' SVG go in
// as they are.
std::string StudyPageHtml(const StudyPage& page) {
  // Written so that it also reads as XML (every element closed, the XHTML
  // namespace named), which lets the inline SVG stay as it is.
  std::string html =
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
      "<meta charset=\"utf-8\"/>\n";
  html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n";
  html += "<title>" + MarkupText(page.title) + "</title>\n<style>\n";
  html += kStyle;
  html += "</style>\n</head>\n<body>\n<h1>" + MarkupText(page.title) + "</h1>\n";
  if (page.contents) html += ContentsHtml(page);
  if (!page.notes.empty()) {
    html += "<h2>Notes</h2>\n<pre class=\"notes\">";
    for (const std::string& note : page.notes) html += MarkupText(note) + "\n";
    html += "</pre>\n";
  }
  if (!page.tables.empty()) {
    html += "<h2>" + MarkupText(page.tables_heading) + "</h2>\n";
    for (size_t t = 0; t < page.tables.size(); ++t) {
      const PageTable& table = page.tables[t];
      // Ids are written only along with the contents, whose links point to them.
      html += page.contents ? "<table id=\"" + Anchor("table", t) + "\">\n" : "<table>\n";
      html += "<caption>" + MarkupText(table.caption) + "</caption>\n<thead><tr>";
      for (const std::string& cell : table.header) html += "<th>" + MarkupText(cell) + "</th>";
      html += "</tr></thead>\n<tbody>\n";
      for (size_t r = 0; r < table.rows.size(); ++r) {
        // rule_above may be shorter than rows; rows past its end get no rule. The size test must
        // come first, or the index would run past the end.
        const bool rule = r < table.rule_above.size() && table.rule_above[r];
        html += rule ? "<tr class=\"rule\">" : "<tr>";
        for (const std::string& cell : table.rows[r]) html += "<td>" + MarkupText(cell) + "</td>";
        html += "</tr>\n";
      }
      html += "</tbody>\n</table>\n";
      if (!table.lines_below.empty()) {
        html += "<ul>\n";
        for (const std::string& line : table.lines_below) {
          html += "<li>" + MarkupText(line) + "</li>\n";
        }
        html += "</ul>\n";
      }
    }
  }
  if (!page.figures.empty()) {
    html += "<h2>" + MarkupText(page.figures_heading) + "</h2>\n";
    for (size_t f = 0; f < page.figures.size(); ++f) {
      const PageFigure& figure = page.figures[f];
      // The picture's own title names it; the heading is for screen readers.
      html += "<figure";
      if (page.contents) html += " id=\"" + Anchor("figure", f) + "\"";
      html += " aria-label=\"" + MarkupText(figure.heading) + "\">\n";
      // Inserted as markup, so it must be a complete SVG element without an XML declaration, which
      // may stand only at the very start of a document.
      html += figure.svg;
      html += "</figure>\n";
    }
  }
  if (!page.footer.empty()) html += "<footer>" + MarkupText(page.footer) + "</footer>\n";
  html += "</body>\n</html>\n";
  return html;
}

// Takes the last component of a path with either kind of separator and drops one final dot:
// "out/day1." gives "day1".
std::string StudyName(std::string_view out_files_name) {
  const size_t separator = out_files_name.find_last_of("\\/");
  std::string_view name =
      separator == std::string_view::npos ? out_files_name : out_files_name.substr(separator + 1);
  // The size test keeps a name that is just "." from becoming empty.
  if (name.size() > 1 && name.back() == '.') name.remove_suffix(1);
  // A name that is all folder has no last component to show.
  return std::string(name.empty() ? out_files_name : name);
}

}  // namespace anova
