// What a test reads off a profile plot (outputs/profile_plot.h): where its
// points and interval bars lie, and the value each pixel height stands for,
// taken from the first panel's tick labels, so that a test checks the
// picture against values worked out by hand, not against the layout code.
#ifndef TESTING_PLOT_READING_H_
#define TESTING_PLOT_READING_H_

#include <string>
#include <vector>

#include "testing/xml_document.h"

namespace anova {

struct PlotReading {
  struct Point {
    double x = 0, y = 0;
  };
  struct Bar {
    double x = 0, top = 0, bottom = 0;
  };
  std::string error;          // why the SVG is not well-formed; empty if it is
  std::vector<Point> points;  // in document order
  std::vector<Bar> bars;      // in document order
  // The pixel heights of the first and last tick, and their labels' values.
  double low_pixel = 0, high_pixel = 0, low_value = 0, high_value = 0;

  // The pixel height a value maps to on the ticks' scale.
  double Pixel(double value) const {
    return low_pixel + (value - low_value) * (high_pixel - low_pixel) / (high_value - low_value);
  }
};

PlotReading ReadPlot(const XmlDocument& svg);

// Expects the plot's points at `means` and its bars from mean - half-width
// to mean + half-width, in order, each within the 0.01 pixel the SVG's
// coordinates are written to, and each bar under its point.
void ExpectPlotAt(const std::string& svg_text, const std::vector<double>& means,
                  const std::vector<double>& half_widths);

// The texts of the elements of one class ("xtick", "caption", ...).
std::vector<std::string> TextsOfClass(const XmlDocument& svg, const std::string& cls);

}  // namespace anova

#endif  // TESTING_PLOT_READING_H_
