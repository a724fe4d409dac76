// The outputs of a run, checked against its inputs and put in place
// together.
#include "base/output_set.h"

#include <utility>

#include "base/same_file.h"

namespace anova {

// Carries a run's outputs from a checked name through a temporary file to their final place.
// Adding an output or taking the lock first compares its name with the inputs; opening creates the
// temporary file, committing places the opened ones, and destruction drops the rest. With a hook,
// creating, placing and removing these files run inside its Guard, which also covers the call that
// tells the hook of the change; without one they run directly.
TextWriter& Output::Open() {
  const auto create = [&] {
    writer_.emplace(file_.name);
    if (hook_ != nullptr) hook_->Added(writer_->temp_path());
  };
  if (hook_ != nullptr) {
    hook_->Guard(create);
  } else {
    create();
  }
  return *writer_;
}

OutputSet::OutputSet(std::vector<NamedFile> inputs, Refusal refusal, TemporaryFileHook* hook)
    : inputs_(std::move(inputs)), refusal_(std::move(refusal)), hook_(hook) {}

// The outputs go before the lock, so no other run can take the lock while this one's temporary
// files are still being removed. A set that was moved from holds neither and does nothing here.
OutputSet::~OutputSet() {
  if (!outputs_.empty()) {
    Guard([&] {
      outputs_.clear();
      if (hook_ != nullptr) hook_->Cleared();
    });
  }
  if (lock_ != nullptr) {
    Guard([&] {
      lock_.reset();
      if (hook_ != nullptr) hook_->Unlocked();
    });
  }
}

void OutputSet::Guard(const std::function<void()>& change) {
  if (hook_ != nullptr) {
    hook_->Guard(change);
  } else {
    change();
  }
}

void OutputSet::CheckSparesInputs(std::string_view kind, const std::string& name) const {
  for (const NamedFile& input : inputs_) {
    if (SameFile(name, input.name)) throw refusal_(NamedFile{std::string(kind), name}, input);
  }
}

Output& OutputSet::Add(std::string_view kind, std::string name) {
  CheckSparesInputs(kind, name);
  NamedFile file{std::string(kind), std::move(name)};
  // Each output has its own allocation, so the reference returned stays good when the vector
  // grows.
  outputs_.push_back(std::unique_ptr<Output>(new Output(std::move(file), hook_)));
  return *outputs_.back();
}

bool OutputSet::Lock(std::string path) {
  CheckSparesInputs("lock", path);
  bool held_elsewhere = false;
  // Made and registered at once, so that a signal never leaves the file.
  Guard([&] {
    auto lock = std::make_unique<LockFile>(std::move(path));
    held_elsewhere = lock->state() == LockFile::State::kHeldElsewhere;
    // Leaves only the lambda: lock_ stays null, the hook is told nothing, and the result depends
    // on held_elsewhere alone.
    if (lock->state() != LockFile::State::kTaken) return;
    if (hook_ != nullptr) hook_->Locked(lock->path());
    lock_ = std::move(lock);
  });
  return !held_elsewhere;
}

Output* OutputSet::Find(std::string_view kind) {
  for (const auto& output : outputs_) {
    if (output->kind() == kind) return output.get();
  }
  return nullptr;
}

void OutputSet::Commit() {
  std::vector<TextWriter*> writers;
  for (const auto& output : outputs_) {
    if (output->opened()) writers.push_back(&output->writer());
  }
  const auto placed = [&](const TextWriter& writer) {
    if (hook_ != nullptr) hook_->Placed(writer.path());
  };
  Guard([&] {
    // A file alone is renamed as it stands: there is no other for a
    // failure to part it from.
    if (writers.size() == 1) {
      writers.front()->Commit();
      placed(*writers.front());
    } else {
      TextWriter::CommitTogether(writers, placed);
    }
    // Reached only when no commit call threw; otherwise Written stays empty and the destructor
    // clears the outputs and tells the hook.
    committed_ = true;
    if (hook_ != nullptr) hook_->Cleared();
  });
}

std::vector<NamedFile> OutputSet::Written() const {
  std::vector<NamedFile> written;
  if (!committed_) return written;
  for (const auto& output : outputs_) {
    if (output->opened()) written.push_back(output->file_);
  }
  return written;
}

// Only builds the error; CheckSparesInputs throws what the set's refusal callback returns.
Fatal ReplacementRefusal(std::string_view program, const NamedFile& output,
                         const NamedFile& input) {
  return ConsoleFatal({std::string(program) + ": the " + output.kind + " file " + output.name +
                           " would replace the " + input.kind + " file " + input.name +
                           "; nothing was written.",
                       "Give an output name without an extension as the third argument, for "
                       "example: " +
                           std::string(program) + " study.RPT study.LGF study"});
}

}  // namespace anova
