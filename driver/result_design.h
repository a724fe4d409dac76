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
#include "driver/real_matrix.h"
#include "support/text_reader.h"

class ResultDesign : public ANOVADesign {
 public:
  explicit ResultDesign(const Trace& trace) : ANOVADesign(trace) {}

  void Destruct() override;

  // Creates every result table, all 0, with the shapes of the counts.
  void Allocate();
  // Reads a whole backup file (its note lines are skipped here): the counts,
  // names and levels give the design, then the degrees of freedom, and per
  // DV the cell means, the mean squares of sources and error terms into
  // SourceSS and ErrorSS, and the p values. A file that contradicts itself
  // or ends early is an input/output failure naming it.
  void ReadFromFBK(TextReader& file);
  // Every source's p value for every DV, from ComputeLine's F.
  void ComputeTests();
  // Fills the Line record for source j and DV k: name, error term, degrees
  // of freedom, mean squares, F and the p value the table holds now.
  void ComputeLine(int32_t j, int32_t k);

  // Row (g - 1) * NWithinConditions + c: group g, within condition c.
  RealMatrix CellMeans;  // (NGroups * NWithinConditions) x NDVs
  RealMatrix SourceSS;   // NExptlSources x NDVs
  RealMatrix ErrorSS;    // NErrorTerms x NDVs
  RealMatrix PValues;    // NExptlSources x NDVs
  ODAIntObj SourceDF;    // [1..NExptlSources]
  ODAIntObj ErrorDF;     // [1..NErrorTerms]

  // The current line of the final table (ComputeLine).
  std::string LineName;
  int32_t LineDF = 0;
  int32_t LineDFE = 0;
  int32_t LineErrorTerm = 0;
  double LineMS = 0;
  double LineMSe = 0;
  double LineF = 0;
  double LineP = 0;
};

#endif  // DRIVER_RESULT_DESIGN_H_
