// Safe and distinct names for the plot files.
#include "outputs/plot_file_names.h"

#include <cctype>

namespace anova {

namespace {

// The whole name stays within what a file system allows (255 bytes) after
// up to four pieces.
constexpr size_t kMaxNamePiece = 40;

// Names that differ only in letter case would be one file on a file system
// that ignores case.
std::string Folded(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string FileNamePiece(std::string_view name) {
  std::string piece;
  for (char c : name.substr(0, kMaxNamePiece)) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
    piece += keep ? c : '_';
  }
  return piece;
}

std::string PlotFileNames::Next(std::string_view dv_name,
                                const std::vector<std::string>& factor_names) {
  std::string source_piece;
  for (const std::string& factor : factor_names) {
    source_piece += (source_piece.empty() ? "" : "_x_") + FileNamePiece(factor);
  }
  const std::string name = out_files_name_ + "." + FileNamePiece(dv_name) + "." + source_piece;
  std::string unique = name;
  for (int k = 2; taken_.contains(Folded(unique)); ++k) unique = name + "-" + std::to_string(k);
  taken_.insert(Folded(unique));
  return unique + ".svg";
}

}  // namespace anova
