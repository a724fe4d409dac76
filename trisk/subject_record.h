// One subject of a data file as the driver copies it: its label lines
// joined into one label, then one data line per within-subjects condition
// with one value per DV. Used to split the data file into per-group work
// files and to write the group-means data set.
#ifndef TRISK_SUBJECT_RECORD_H_
#define TRISK_SUBJECT_RECORD_H_

#include <cstdint>
#include <string>

#include "base/text_writer.h"
#include "formats/subject_reader.h"
#include "trisk/real_matrix.h"

namespace anova {

// Where a subject stands, for the messages about a data file that ends
// early.
struct SubjectPlace {
  int32_t raw_group = 0;
  int32_t subject = 0;     // 1-based within its raw group
  int32_t group_size = 0;  // the size the group-size block gives
};

// Reads the next subject of `data`, whose layout is the matrix's, into
// SubjectData (one row per condition, one column per DV) and its label (by
// the rules of formats/data_file_reader.h). Stops the run (status 4) when
// the file ends before or inside the subject or a data line holds too few
// values; a value that is not a number is an input/output failure naming
// the line. The values go straight into the matrix, so a subject that
// stops may leave part of itself there.
void ReadSubject(RealMatrix& SubjectData, SubjectReader& data, std::string& label,
                 const SubjectPlace& place);

// The label as one line (unless empty), then one data line per row: the
// data line's blank, then the values in the 23-character exponent form
// separated by blanks.
void WriteSubject(const RealMatrix& SubjectData, TextWriter& file, const std::string& label);

// The label as one line, then rows first..last of the matrix as data lines.
void WriteRowsAsSubject(const RealMatrix& matrix, TextWriter& file, const std::string& label,
                        int32_t first, int32_t last);

}  // namespace anova

#endif  // TRISK_SUBJECT_RECORD_H_
