// The names of the profile plots' files, OutFilesName.DV.SOURCE.svg, as
// both programs give them: names from the user's files are made safe as
// pieces of a file name, and no two plots of a run share a name.
#ifndef OUTPUTS_PLOT_FILE_NAMES_H_
#define OUTPUTS_PLOT_FILE_NAMES_H_

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace anova {

// The name's first 40 characters with every one but letters, digits, '-'
// and '_' made '_', so that no name from an input file can point the file
// elsewhere.
std::string FileNamePiece(std::string_view name);

class PlotFileNames {
 public:
  explicit PlotFileNames(std::string out_files_name) : out_files_name_(std::move(out_files_name)) {}

  // OutFilesName.DV.SOURCE.svg for the next plot: the DV's name and the
  // source's factors' names as FileNamePiece makes them, the factors joined
  // by "_x_"; a name an earlier plot took, in any letter case, gets "-2",
  // "-3" and so on before ".svg".
  std::string Next(std::string_view dv_name, const std::vector<std::string>& factor_names);

 private:
  std::string out_files_name_;
  std::set<std::string> taken_;
};

}  // namespace anova

#endif  // OUTPUTS_PLOT_FILE_NAMES_H_
