// A profile plot of marginal means as an SVG picture: the means of one to
// four factors with an interval around each, the first factor on the x
// axis, the second as lines told apart by colour, symbol and dash (with a
// legend), the third as panels side by side and the fourth as rows of
// those panels, each row headed by its level, all on one scale. Pure text, no
// plotting library: both programs build a ProfilePlot and write the result.
#ifndef OUTPUTS_PROFILE_PLOT_H_
#define OUTPUTS_PROFILE_PLOT_H_

#include <string>
#include <string_view>
#include <vector>

namespace anova {

struct PlotFactor {
  std::string name;
  std::vector<std::string> levels;  // at least one; names as they are shown
};

struct ProfilePlot {
  std::string title;    // above the plot
  std::string y_label;  // the vertical axis's name
  // One to four: on the x axis, as lines, as panels, as rows of panels.
  std::vector<PlotFactor> factors;
  // One per combination of levels, the x axis's factor varying fastest,
  // then the lines', then the panels', then the rows'.
  std::vector<double> means;
  // Each mean's interval is mean - half_width to mean + half_width; a
  // half-width that is not finite draws no bar.
  std::vector<double> half_widths;
  // Points of a line are joined (a within-subjects factor on the x axis or
  // among the lines); between-subjects means stand alone.
  bool joined = true;
  std::vector<std::string> caption;  // lines under the plot, as given
};

// The vertical axis: from `low` to `high` in steps of `step` (1, 2 or 5
// times a power of ten), both ends multiples of the step.
struct AxisScale {
  double low = 0;
  double high = 1;
  double step = 0.2;
};

// About five steps that cover [low, high]; a range of one value is widened
// by a tenth of its size (by 1 around 0). Ends that are not finite give
// the scale of [0, 1].
AxisScale NiceScale(double low, double high);

// A tick's label: as many decimals as the step needs, no "-0".
std::string TickLabel(double value, double step);

// The plot as one <svg> element (no XML declaration: it also goes inline
// in a page). Every text is escaped (outputs/markup_text.h). Elements carry
// classes that say what they draw: "point" (a group translated to the
// mean's position, with a <title>), "bar" (the interval's line from its
// upper to its lower end), "profile", "ytick" (a group of a tick line and
// its label), "xtick", "legend", "panel-title", "row-title", "caption",
// "title". Each panel is a group of class "panel", row by row.
// The plot must have as many means and half-widths as level combinations.
std::string ProfilePlotSvg(const ProfilePlot& plot);

// What a standalone .svg file starts with.
inline constexpr std::string_view kSvgDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

}  // namespace anova

#endif  // OUTPUTS_PROFILE_PLOT_H_
