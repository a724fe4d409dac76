// ResultDesign: a design that also holds the results of an analysis: cell
// means, sums of squares (mean squares while it holds a backup file as
// read), degrees of freedom and p values, one column per DV. The final
// design of the driver is one; so are the temporary objects that receive
// the engine's backup files.
#ifndef DRIVER_RESULT_DESIGN_H_
#define DRIVER_RESULT_DESIGN_H_

#include <cstdint>
#include <string>

#include "driver/anova_design.h"
#include "driver/oda_int_obj.h"
#include "driver/real_matrix.h"
#include "support/text_reader.h"

// One line of the final table: source j of one DV, as ComputeLine gives it.
struct ANOVALine {
  std::string name;        // the source's name
  int32_t error_term = 0;  // the number of its error term
  int32_t df = 0;
  int32_t dfe = 0;  // the error term's df
  double ms = 0;
  double mse = 0;  // the error term's mean square
  double f = 0;
  double p = 0;  // the p value the table holds
};

class ResultDesign : public ANOVADesign {
 public:
  explicit ResultDesign(const Trace& trace) : ANOVADesign(trace) {}

  // Makes every result table anew, all 0, with the shapes of the counts.
  void Allocate();
  // Reads a whole backup file (its note lines are skipped here): the counts,
  // names and levels give the design, then the degrees of freedom, and per
  // DV the cell means, the mean squares of sources and error terms into
  // SourceSS and ErrorSS, and the p values. A file that contradicts itself
  // or ends early is an input/output failure naming it.
  void ReadFromFBK(TextReader& file);
  // Every source's p value for every DV, from ComputeLine's F.
  void ComputeTests();
  // The line of source j and DV k: name, error term, degrees of freedom,
  // mean squares, F and the p value the table holds now.
  ANOVALine ComputeLine(int32_t j, int32_t k) const;

  // Row (g - 1) * NWithinConditions + c: group g, within condition c.
  RealMatrix CellMeans;  // (NGroups * NWithinConditions) x NDVs
  RealMatrix SourceSS;   // NExptlSources x NDVs
  RealMatrix ErrorSS;    // NErrorTerms x NDVs
  RealMatrix PValues;    // NExptlSources x NDVs
  ODAIntObj SourceDF;    // [1..NExptlSources]
  ODAIntObj ErrorDF;     // [1..NErrorTerms]
};

#endif  // DRIVER_RESULT_DESIGN_H_
