// The files one run writes, as one set: each output is refused as it is
// added if it would replace one of the run's inputs, is written under a
// temporary name, and is put in place together with the others only when
// the whole run has succeeded; a run that fails leaves the older files.
#ifndef BASE_OUTPUT_SET_H_
#define BASE_OUTPUT_SET_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fatal.h"
#include "base/lock_file.h"
#include "base/text_writer.h"

namespace anova {

// A file by its kind, the word that messages use for it ("report",
// "data"), and its name.
struct NamedFile {
  std::string kind;
  std::string name;

  bool operator==(const NamedFile&) const = default;
};

// Told of the set's temporary files by a program that must remove them
// where the set cannot: the driver's handler of the signals that end it.
class TemporaryFileHook {
 public:
  virtual ~TemporaryFileHook() = default;
  // Runs `change` so that the hook never acts on it half done: every
  // creation of a temporary file with its Added, the commit, and the
  // removal of the files left over with its Cleared.
  virtual void Guard(const std::function<void()>& change) = 0;
  virtual void Added(const std::string& temp_path) = 0;
  // None of the set's temporary files is left.
  virtual void Cleared() = 0;
  // One file of the commit is in place, the files after it not yet; told
  // inside the commit's Guard, so that a test can stop a run between two
  // renames.
  virtual void Placed(const std::string& /*path*/) {}
  // The set's lock file (OutputSet::Lock) was made and is held; it is
  // deleted.
  virtual void Locked(const std::string& lock_path) = 0;
  virtual void Unlocked() = 0;
};

// One output of a set: added (and checked) first, created when the run
// comes to write it. An output never opened is not written.
class Output {
 public:
  const std::string& kind() const { return file_.kind; }
  const std::string& name() const { return file_.name; }

  // Creates the file under its temporary name; throws as TextWriter does.
  // Once only.
  TextWriter& Open();
  bool opened() const { return writer_.has_value(); }
  // After Open.
  TextWriter& writer() { return *writer_; }

 private:
  friend class OutputSet;
  Output(NamedFile file, TemporaryFileHook* hook) : file_(std::move(file)), hook_(hook) {}

  NamedFile file_;
  TemporaryFileHook* hook_;
  std::optional<TextWriter> writer_;
};

class OutputSet {
 public:
  // What is thrown for an output that would replace an input.
  using Refusal = std::function<Fatal(const NamedFile& output, const NamedFile& input)>;

  // `inputs` are the files no output may replace. The hook, if any, must
  // outlive the set.
  OutputSet(std::vector<NamedFile> inputs, Refusal refusal, TemporaryFileHook* hook = nullptr);
  // Removes every temporary file that was not put in place, and then the
  // lock file.
  ~OutputSet();
  OutputSet(OutputSet&&) = default;
  OutputSet& operator=(OutputSet&&) = delete;

  // Throws the refusal when the output is one of the inputs (base/same_file.h),
  // the inputs taken in their order; for a file the program writes beside
  // the set (the engine's error file), or one it adds later.
  void CheckSparesInputs(std::string_view kind, const std::string& name) const;
  // Checks the output and adds it to the set. The reference stays valid as
  // long as the set.
  Output& Add(std::string_view kind, std::string name);
  // Takes the set's lock, the file `path` beside its outputs held while the
  // set lives (base/lock_file.h), so that no other run writing the same set
  // puts its files in place among this run's. Throws the refusal when the
  // lock file would be an input; false when another run holds the lock.
  // When the file cannot be made, the set goes on unlocked: its outputs
  // cannot be made there either, and their failure says why.
  bool Lock(std::string path);
  // The first output of this kind that was added, or null.
  Output* Find(std::string_view kind);

  // Puts every opened output in place, in the order they were added, as
  // TextWriter::CommitTogether does: a failure while writing any of them
  // leaves every older file and removes the temporary ones.
  void Commit();
  // What Commit put in place, in that order; empty before.
  std::vector<NamedFile> Written() const;

 private:
  void Guard(const std::function<void()>& change);

  std::vector<NamedFile> inputs_;
  Refusal refusal_;
  TemporaryFileHook* hook_;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::unique_ptr<LockFile> lock_;
  bool committed_ = false;
};

// The refusal both programs give: "PROGRAM: the report file s.RPT would
// replace the data file s.RPT; nothing was written.", then a line on how to
// name the outputs.
Fatal ReplacementRefusal(std::string_view program, const NamedFile& output, const NamedFile& input);

}  // namespace anova

#endif  // BASE_OUTPUT_SET_H_
