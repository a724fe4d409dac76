// Layout of a profile plot. Implementation details: sizes are in pixels of
// the SVG's own coordinates; a text's width is estimated from its number of
// characters (kCharWidth per character at the body font), which is enough
// to keep labels apart without measuring fonts. Colours are the eight of
// Okabe and Ito's palette for colour-blind readers, ordered so that
// neighbouring lines also differ in grey; each line has its own symbol and
// dash pattern too, so that a black-and-white print still tells them apart.
#include "outputs/profile_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "outputs/markup_text.h"

namespace anova {

namespace {

constexpr double kCharWidth = 7.4;      // per character at kFontSize
constexpr double kTickCharWidth = 6.8;  // per character at kTickFontSize
constexpr int kFontSize = 13;
constexpr int kTickFontSize = 12;
constexpr int kTitleFontSize = 15;
constexpr int kCaptionFontSize = 12;
constexpr double kCaptionCharWidth = 6.6;
constexpr double kPlotHeight = 260;
constexpr double kMinPlotWidth = 220;
constexpr double kMinBand = 56;   // per x level
constexpr double kMaxBand = 140;  // labels wider than this are turned
constexpr double kPanelGap = 28;
constexpr double kRowHeading = 22;  // above a row of panels, for the fourth factor
constexpr double kRowGap = 16;      // below a row's x labels
constexpr double kMarkerRadius = 4.5;
constexpr double kCapHalfWidth = 4;
constexpr double kLineHeight = 18;
constexpr double kXLabelTurn = 35;  // degrees, for long x labels
constexpr double kMargin = 12;
constexpr size_t kMaxTicks = 12;  // NiceScale gives about 5
// Level names beyond this many characters are shortened with an ellipsis
// (a point's tooltip keeps the whole name).
constexpr size_t kMaxLevelLabel = 40;

constexpr const char* kColours[] = {"#000000", "#E69F00", "#0072B2", "#009E73",
                                    "#D55E00", "#56B4E9", "#CC79A7", "#F0E442"};
constexpr int kColourCount = 8;
constexpr const char* kDashes[] = {"", "7 4", "2 3", "9 3 2 3"};
constexpr int kDashCount = 4;
constexpr int kSymbolCount = 7;

std::string Px(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", x);
  return text;
}

std::string Number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

// A symbol centred on (0, 0), filled or open, for line j.
std::string Symbol(int j) {
  const std::string colour = kColours[j % kColourCount];
  const bool open = j % (2 * kSymbolCount) >= kSymbolCount;
  const std::string paint = "fill=\"" + (open ? std::string("#FFFFFF") : colour) + "\" stroke=\"" +
                            colour + "\" stroke-width=\"1.5\"";
  const double r = kMarkerRadius;
  switch (j % kSymbolCount) {
    case 0:
      return "<circle r=\"" + Px(r) + "\" " + paint + "/>";
    case 1:
      return "<rect x=\"" + Px(-0.9 * r) + "\" y=\"" + Px(-0.9 * r) + "\" width=\"" + Px(1.8 * r) +
             "\" height=\"" + Px(1.8 * r) + "\" " + paint + "/>";
    case 2:
      return "<path d=\"M0," + Px(-1.2 * r) + "L" + Px(1.1 * r) + "," + Px(0.75 * r) + "L" +
             Px(-1.1 * r) + "," + Px(0.75 * r) + "Z\" " + paint + "/>";
    case 3:
      return "<path d=\"M0," + Px(-1.25 * r) + "L" + Px(1.25 * r) + ",0L0," + Px(1.25 * r) + "L" +
             Px(-1.25 * r) + ",0Z\" " + paint + "/>";
    case 4:
      return "<path d=\"M0," + Px(1.2 * r) + "L" + Px(1.1 * r) + "," + Px(-0.75 * r) + "L" +
             Px(-1.1 * r) + "," + Px(-0.75 * r) + "Z\" " + paint + "/>";
    case 5:  // a cross, drawn in the line's colour whatever the fill
      return "<path d=\"M" + Px(-r) + "," + Px(-r) + "L" + Px(r) + "," + Px(r) + "M" + Px(-r) +
             "," + Px(r) + "L" + Px(r) + "," + Px(-r) + "\" fill=\"none\" stroke=\"" + colour +
             "\" stroke-width=\"2\"/>";
    default:  // a plus
      return "<path d=\"M" + Px(-1.2 * r) + ",0H" + Px(1.2 * r) + "M0," + Px(-1.2 * r) + "V" +
             Px(1.2 * r) + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\"/>";
  }
}

std::string DashAttribute(int j) {
  const char* dash = kDashes[j % kDashCount];
  return *dash == '\0' ? std::string() : std::string(" stroke-dasharray=\"") + dash + "\"";
}

std::vector<std::string> Labels(const std::vector<std::string>& names) {
  std::vector<std::string> labels;
  for (const std::string& name : names) labels.push_back(ShortenedText(name, kMaxLevelLabel));
  return labels;
}

// As many characters as `pixels` hold at the body font, at least 4.
size_t CharsIn(double pixels) {
  return std::max<size_t>(4, static_cast<size_t>(pixels / kCharWidth));
}

size_t LongestOf(const std::vector<std::string>& texts) {
  size_t longest = 0;
  for (const std::string& text : texts) longest = std::max(longest, ShownLength(text));
  return longest;
}

std::string Text(double x, double y, std::string_view cls, std::string_view text,
                 std::string_view extra = "") {
  return "<text class=\"" + std::string(cls) + "\" x=\"" + Px(x) + "\" y=\"" + Px(y) + "\"" +
         std::string(extra) + ">" + MarkupText(text) + "</text>\n";
}

}  // namespace

AxisScale NiceScale(double low, double high) {
  if (!std::isfinite(low) || !std::isfinite(high) || low > high) return AxisScale{};
  if (low == high) {
    const double widen = low == 0 ? 1 : std::fabs(low) * 0.1;
    low -= widen;
    high += widen;
  }
  double raw = (high - low) / 5;
  if (!std::isfinite(raw)) raw = high / 5 - low / 5;  // the range overflows a double
  if (!(raw > 0)) return AxisScale{};
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double scaled = raw / power;
  const double step = (scaled <= 1 ? 1 : scaled <= 2 ? 2 : scaled <= 5 ? 5 : 10) * power;
  // A small allowance keeps an end that lies on a multiple (up to rounding)
  // from gaining a whole extra step.
  const double slack = 1e-9;
  const AxisScale scale{std::floor(low / step + slack) * step,
                        std::ceil(high / step - slack) * step, step};
  // Near the largest double the round ends may not exist: the data's own.
  if (!std::isfinite(scale.low) || !std::isfinite(scale.high)) return AxisScale{low, high, raw};
  return scale;
}

std::string TickLabel(double value, double step) {
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  char text[64];
  if (decimals > 8 || std::fabs(value) >= 1e9) {
    // Enough significant digits that neighbouring ticks differ, however
    // far the values lie from 0 compared with the step.
    const int digits = value == 0 ? 1
                                  : static_cast<int>(std::floor(std::log10(std::fabs(value))) -
                                                     std::floor(std::log10(step) + 1e-9)) +
                                        1;
    std::snprintf(text, sizeof text, "%.*g", std::clamp(digits, 1, 17), value);
  } else {
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
  }
  std::string label = text;
  // Rounding a value just below 0 must not print "-0" or "-0.00".
  if (label.starts_with('-') && label.find_first_not_of("-0.") == std::string::npos) {
    label.erase(0, 1);
  }
  return label;
}

std::string ProfilePlotSvg(const ProfilePlot& plot) {
  const PlotFactor& x_factor = plot.factors.at(0);
  const PlotFactor* line_factor = plot.factors.size() > 1 ? &plot.factors[1] : nullptr;
  const PlotFactor* panel_factor = plot.factors.size() > 2 ? &plot.factors[2] : nullptr;
  const PlotFactor* row_factor = plot.factors.size() > 3 ? &plot.factors[3] : nullptr;
  const int n_x = static_cast<int>(x_factor.levels.size());
  const int n_lines = line_factor ? static_cast<int>(line_factor->levels.size()) : 1;
  const int n_panels = panel_factor ? static_cast<int>(panel_factor->levels.size()) : 1;
  const int n_rows = row_factor ? static_cast<int>(row_factor->levels.size()) : 1;

  // The vertical scale covers every mean and every interval.
  double low = INFINITY;
  double high = -INFINITY;
  for (size_t i = 0; i < plot.means.size(); ++i) {
    const double mean = plot.means[i];
    if (!std::isfinite(mean)) continue;
    const double half = std::isfinite(plot.half_widths[i]) ? std::fabs(plot.half_widths[i]) : 0;
    low = std::min(low, mean - half);
    high = std::max(high, mean + half);
  }
  const AxisScale scale = NiceScale(low, high);
  std::vector<double> ticks;
  const long first = std::lround(scale.low / scale.step);
  const long last = std::lround(scale.high / scale.step);
  for (long k = first; k <= last && ticks.size() < kMaxTicks; ++k) {
    ticks.push_back(static_cast<double>(k) * scale.step);
  }
  std::vector<std::string> tick_labels;
  for (double tick : ticks) tick_labels.push_back(TickLabel(tick, scale.step));

  const std::vector<std::string> x_labels = Labels(x_factor.levels);
  const std::vector<std::string> line_labels =
      line_factor ? Labels(line_factor->levels) : std::vector<std::string>{};
  // Widths: the band of one x level fits its label, or the labels turn.
  const double x_label_width = static_cast<double>(LongestOf(x_labels)) * kCharWidth;
  double band = std::clamp(x_label_width + 16, kMinBand, kMaxBand);
  if (band * n_x < kMinPlotWidth) band = kMinPlotWidth / n_x;
  const bool turn_labels = x_label_width + 8 > band;
  const double plot_width = band * n_x;
  const double x_labels_height =
      turn_labels ? x_label_width * std::sin(kXLabelTurn * M_PI / 180) + 20 : 20;
  const double tick_width = static_cast<double>(LongestOf(tick_labels)) * kTickCharWidth;
  double left = kMargin + 22 + tick_width + 10;
  // A turned label reaches left of its tick; the first must stay inside.
  if (turn_labels) {
    left = std::max(left, kMargin + x_label_width * std::cos(kXLabelTurn * M_PI / 180) - band / 2);
  }
  // Each row of panels: its heading (the fourth factor's level), the
  // panels' titles, the plot and its x labels. `top` is the first row's
  // plot; the axis's name and the caption go under the last row's.
  const double panel_titles = panel_factor ? 24 : 0;
  const double row_heading = row_factor ? kRowHeading : 0;
  const double top = 40 + panel_titles + row_heading;
  const double row_pitch = row_heading + panel_titles + kPlotHeight + x_labels_height + kRowGap;
  const auto top_of = [&](int row) { return top + row * row_pitch; };
  const double bottom_axis = top_of(n_rows - 1) + kPlotHeight;
  const double panels_right = left + n_panels * plot_width + (n_panels - 1) * kPanelGap;
  double legend_width = 0;
  if (line_factor) {
    const size_t longest = std::max(LongestOf(line_labels), ShownLength(line_factor->name));
    legend_width = 24 + 34 + static_cast<double>(longest) * kCharWidth + kMargin;
  }
  const double x_name_y = bottom_axis + x_labels_height + 22;
  double caption_top = x_name_y + 14;
  // A long legend pushes the caption down below its last entry.
  if (line_factor) caption_top = std::max(caption_top, top + (n_lines + 2) * kLineHeight);
  double width = panels_right + kMargin + legend_width;
  width = std::max(width,
                   kMargin * 2 + static_cast<double>(LongestOf(plot.caption)) * kCaptionCharWidth);
  width = std::max(width, left + static_cast<double>(ShownLength(plot.title)) * 8.6);
  const double height =
      caption_top + static_cast<double>(plot.caption.size()) * kLineHeight + kMargin;

  const auto y_of = [&](double value, int row) {
    return top_of(row) + (scale.high - value) / (scale.high - scale.low) * kPlotHeight;
  };
  const double dodge = n_lines > 1 ? std::min(10.0, band * 0.5 / n_lines) : 0;
  const auto x_of = [&](int panel, int x, int line) {
    return left + panel * (plot_width + kPanelGap) + (x + 0.5) * band +
           (line - (n_lines - 1) / 2.0) * dodge;
  };

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Px(width) +
                    "\" height=\"" + Px(height) + "\" viewBox=\"0 0 " + Px(width) + " " +
                    Px(height) + "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\"" +
                    " font-size=\"" + std::to_string(kFontSize) + "\">\n";
  svg += "<title>" + MarkupText(plot.title) + "</title>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
  svg += Text(left, 24, "title", plot.title,
              " font-size=\"" + std::to_string(kTitleFontSize) + "\" font-weight=\"bold\"");

  // The y axis's name, turned to read upwards beside the first panels.
  const double y_name_x = kMargin + 10;
  const double y_name_y = (top + bottom_axis) / 2;
  svg += Text(y_name_x, y_name_y, "ylabel", ShortenedText(plot.y_label, CharsIn(bottom_axis - top)),
              " text-anchor=\"middle\" transform=\"rotate(-90 " + Px(y_name_x) + " " +
                  Px(y_name_y) + ")\"");

  for (int row = 0; row < n_rows; ++row) {
    const double row_top = top_of(row);
    const double row_bottom = row_top + kPlotHeight;
    if (row_factor) {
      svg +=
          Text(left, row_top - panel_titles - 10, "row-title",
               ShortenedText(row_factor->name + ": " + row_factor->levels[static_cast<size_t>(row)],
                             CharsIn(panels_right - left)),
               " font-weight=\"bold\"");
    }
    for (int panel = 0; panel < n_panels; ++panel) {
      const double x0 = left + panel * (plot_width + kPanelGap);
      svg += "<g class=\"panel\">\n";
      if (panel_factor) {
        svg += Text(x0 + plot_width / 2, row_top - 10, "panel-title",
                    ShortenedText(panel_factor->name + ": " +
                                      panel_factor->levels[static_cast<size_t>(panel)],
                                  CharsIn(plot_width + kPanelGap - 8)),
                    " text-anchor=\"middle\" font-weight=\"bold\"");
      }
      // Axes: a vertical one with its ticks (labelled on the first panel)
      // and a horizontal one at the scale's low end.
      svg += "<path class=\"axis\" d=\"M" + Px(x0) + "," + Px(row_top) + "V" + Px(row_bottom) +
             "H" + Px(x0 + plot_width) + "\" fill=\"none\" stroke=\"#000000\"/>\n";
      for (size_t t = 0; t < ticks.size(); ++t) {
        const double y = y_of(ticks[t], row);
        svg += "<g class=\"ytick\"><line x1=\"" + Px(x0 - 5) + "\" y1=\"" + Px(y) + "\" x2=\"" +
               Px(x0) + "\" y2=\"" + Px(y) + "\" stroke=\"#000000\"/>";
        if (panel == 0) {
          svg += "<text x=\"" + Px(x0 - 8) + "\" y=\"" + Px(y + 4) +
                 "\" text-anchor=\"end\" font-size=\"" + std::to_string(kTickFontSize) + "\">" +
                 tick_labels[t] + "</text>";
        }
        svg += "</g>\n";
      }
      for (int x = 0; x < n_x; ++x) {
        const double cx = x0 + (x + 0.5) * band;
        const double y = row_bottom + 18;
        std::string extra = " font-size=\"" + std::to_string(kTickFontSize) + "\"";
        extra += turn_labels ? " text-anchor=\"end\" transform=\"rotate(-" + Px(kXLabelTurn) + " " +
                                   Px(cx) + " " + Px(y - 6) + ")\""
                             : " text-anchor=\"middle\"";
        svg += "<line x1=\"" + Px(cx) + "\" y1=\"" + Px(row_bottom) + "\" x2=\"" + Px(cx) +
               "\" y2=\"" + Px(row_bottom + 5) + "\" stroke=\"#000000\"/>\n";
        svg += Text(cx, turn_labels ? y - 6 : y, "xtick", x_labels[static_cast<size_t>(x)], extra);
      }
      // Each line: its intervals, then the line joining its means, then the
      // symbols on top.
      for (int line = 0; line < n_lines; ++line) {
        const std::string colour = kColours[line % kColourCount];
        svg += "<g class=\"series\">\n";
        std::string points;
        std::string symbols;
        for (int x = 0; x < n_x; ++x) {
          const size_t i =
              static_cast<size_t>(((row * n_panels + panel) * n_lines + line) * n_x + x);
          const double mean = plot.means[i];
          if (!std::isfinite(mean)) continue;
          const double px = x_of(panel, x, line);
          const double half = plot.half_widths[i];
          if (std::isfinite(half)) {
            const double upper = y_of(mean + std::fabs(half), row);
            const double lower = y_of(mean - std::fabs(half), row);
            svg += "<line class=\"bar\" x1=\"" + Px(px) + "\" y1=\"" + Px(upper) + "\" x2=\"" +
                   Px(px) + "\" y2=\"" + Px(lower) + "\" stroke=\"" + colour +
                   "\" stroke-width=\"1.3\"/>\n";
            svg += "<path class=\"cap\" d=\"M" + Px(px - kCapHalfWidth) + "," + Px(upper) + "h" +
                   Px(2 * kCapHalfWidth) + "M" + Px(px - kCapHalfWidth) + "," + Px(lower) + "h" +
                   Px(2 * kCapHalfWidth) + "\" stroke=\"" + colour + "\" stroke-width=\"1.3\"/>\n";
          }
          points += (points.empty() ? "" : " ") + Px(px) + "," + Px(y_of(mean, row));
          std::string where = x_factor.name + " " + x_factor.levels[static_cast<size_t>(x)];
          if (line_factor) {
            where +=
                ", " + line_factor->name + " " + line_factor->levels[static_cast<size_t>(line)];
          }
          if (panel_factor) {
            where +=
                ", " + panel_factor->name + " " + panel_factor->levels[static_cast<size_t>(panel)];
          }
          if (row_factor) {
            where += ", " + row_factor->name + " " + row_factor->levels[static_cast<size_t>(row)];
          }
          std::string tip = where + ": " + Number(mean);
          if (std::isfinite(half)) {
            tip += " (" + Number(mean - std::fabs(half)) + " to " + Number(mean + std::fabs(half)) +
                   ")";
          }
          symbols += "<g class=\"point\" transform=\"translate(" + Px(px) + " " +
                     Px(y_of(mean, row)) + ")\"><title>" + MarkupText(tip) + "</title>" +
                     Symbol(line) + "</g>\n";
        }
        if (plot.joined && points.find(' ') != std::string::npos) {
          svg += "<polyline class=\"profile\" points=\"" + points + "\" fill=\"none\" stroke=\"" +
                 colour + "\" stroke-width=\"1.8\"" + DashAttribute(line) + "/>\n";
        }
        svg += symbols + "</g>\n";
      }
      svg += "</g>\n";
    }
  }
  svg +=
      Text((left + panels_right) / 2, x_name_y, "xlabel",
           ShortenedText(x_factor.name, CharsIn(panels_right - left)), " text-anchor=\"middle\"");

  if (line_factor) {
    const double lx = panels_right + 24;
    svg += "<g class=\"legend\">\n";
    svg += Text(lx, top + 4, "legend-title", line_factor->name, " font-weight=\"bold\"");
    for (int line = 0; line < n_lines; ++line) {
      const double y = top + 4 + (line + 1) * kLineHeight + 2;
      const std::string colour = kColours[line % kColourCount];
      svg += "<g class=\"legend-entry\">";
      if (plot.joined) {
        svg += "<line x1=\"" + Px(lx) + "\" y1=\"" + Px(y - 4) + "\" x2=\"" + Px(lx + 26) +
               "\" y2=\"" + Px(y - 4) + "\" stroke=\"" + colour + "\" stroke-width=\"1.8\"" +
               DashAttribute(line) + "/>";
      }
      svg += "<g transform=\"translate(" + Px(lx + 13) + " " + Px(y - 4) + ")\">" + Symbol(line) +
             "</g>";
      svg += "<text x=\"" + Px(lx + 34) + "\" y=\"" + Px(y) + "\">" +
             MarkupText(line_labels[static_cast<size_t>(line)]) + "</text></g>\n";
    }
    svg += "</g>\n";
  }

  for (size_t k = 0; k < plot.caption.size(); ++k) {
    svg += Text(kMargin, caption_top + (static_cast<double>(k) + 0.75) * kLineHeight, "caption",
                plot.caption[k], " font-size=\"" + std::to_string(kCaptionFontSize) + "\"");
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace anova
