// Buffered text reading with line counting and strict number conversion.
#include "base/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "base/fatal.h"
#include "base/text_utils.h"

namespace anova {

namespace {

constexpr size_t kBufferSize = ReadLimits::kBufferBytes;
// The UTF-8 byte-order mark that some editors put at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A token as a message shows it: cut to kMaxShownToken characters, with
// bytes that are not printable text shown as "?" so that binary garbage
// cannot upset the terminal.
std::string Shown(std::string_view token) {
  std::string shown(token.substr(0, kMaxShownToken));
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  }
  return shown;
}

// What a file that is not a regular file is, for the refusal.
std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

[[noreturn]] void RefuseKind(const std::string& path, mode_t mode) {
  throw IoFatal("Cannot open the file " + path + " for reading: it is " + KindOf(mode) +
                ", not a regular file.");
}

int64_t MtimeNs(const struct stat& status) {
  return static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

// CR-only line ends become LF in text[0..size): a CR not followed by LF is
// a line end of its own. A CR that ends the text is one too.
void EndLinesAtLoneCr(char* text, size_t size) {
  char* const end = text + size;
  for (char* p = text; (p = static_cast<char*>(std::memchr(p, '\r', static_cast<size_t>(end - p))));
       ++p) {
    if (p + 1 == end || p[1] != '\n') *p = '\n';
  }
}

}  // namespace

std::unique_ptr<TextReader> TextReader::OpenFile(const std::string& path,
                                                 const ReadLimits& limits) {
  // The type is looked at before opening, since opening a FIFO for reading
  // waits for a writer; and again on what was opened, in case the name was
  // given to another file in between. Opening without waiting keeps that
  // second look from hanging.
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    RefuseKind(path, status.st_mode);
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    throw IoFatal("Cannot open the file " + path + " for reading: " + std::strerror(errno) + ".");
  }
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    RefuseKind(path, status.st_mode);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "rb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    throw IoFatal("Cannot open the file " + path + " for reading: " + std::strerror(error) + ".");
  }
  auto reader = std::unique_ptr<TextReader>(new TextReader(file, path, limits));
  reader->opened_size_ = static_cast<int64_t>(status.st_size);
  reader->opened_mtime_ns_ = MtimeNs(status);
  return reader;
}

std::unique_ptr<TextReader> TextReader::FromText(std::string text, std::string display_name) {
  auto reader =
      std::unique_ptr<TextReader>(new TextReader(nullptr, std::move(display_name), ReadLimits{}));
  if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
  EndLinesAtLoneCr(text.data(), text.size());
  reader->buffer_.assign(text.begin(), text.end());
  reader->end_ = reader->buffer_.size();
  reader->whole_lines_end_ = reader->end_;  // nothing more comes
  return reader;
}

TextReader::TextReader(std::FILE* file, std::string name, const ReadLimits& limits)
    : file_(file), name_(std::move(name)), limits_(limits) {
  if (file_ != nullptr) buffer_.resize(kBufferSize);
}

TextReader::~TextReader() {
  if (file_ != nullptr) std::fclose(file_);
}

std::string TextReader::ChangeSinceOpened() const {
  struct stat status {};
  if (file_ == nullptr || ::fstat(::fileno(file_), &status) != 0) return "";
  const int64_t size = static_cast<int64_t>(status.st_size);
  if (size != opened_size_) {
    return "it held " + std::to_string(opened_size_) + " bytes when it was opened and holds " +
           std::to_string(size) + " now";
  }
  if (MtimeNs(status) != opened_mtime_ns_) return "it was modified after it was opened";
  return "";
}

bool TextReader::Fill() {
  if (file_ == nullptr) return false;
  pos_ = 0;
  end_ = 0;
  line_end_hint_ = kNoHint;
  const size_t got = ReadMore(0);
  if (got == 0 && std::ferror(file_)) {
    throw IoFatal("Cannot read the file " + name_ + " at line " + std::to_string(line_) + ": " +
                  std::strerror(errno) + ".");
  }
  end_ = got;
  Arrived(0);
  return pos_ < end_;
}

size_t TextReader::ReadMore(size_t at) {
  size_t got = std::fread(buffer_.data() + at, 1, kBufferSize - at, file_);
  bytes_read_ += static_cast<int64_t>(got);
  if (bytes_read_ > limits_.file_bytes) {
    Fail("the file goes on past " + std::to_string(limits_.file_bytes) + " bytes, the most " +
         std::string(limits_.kind) + " may hold.");
  }
  if (after_cr_ && got > 0 && buffer_[at] == '\n') {
    // The LF of a CRLF line end whose CR ended the previous read, and was
    // taken as the line end then.
    std::memmove(buffer_.data() + at, buffer_.data() + at + 1, got - 1);
    --got;
  }
  after_cr_ = false;
  return got;
}

void TextReader::Arrived(size_t from) {
  if (bytes_read_ == static_cast<int64_t>(end_ - from) &&
      std::string_view(buffer_.data() + pos_, end_ - pos_).starts_with(kByteOrderMark)) {
    pos_ += kByteOrderMark.size();  // the first read of the file
  }
  if (end_ > from && buffer_[end_ - 1] == '\r') {
    // What follows this CR is not read yet: it is a line end of its own,
    // and an LF that comes next is dropped as the rest of it.
    buffer_[end_ - 1] = '\n';
    after_cr_ = true;
  }
  EndLinesAtLoneCr(buffer_.data() + from, end_ - from);
  FindWholeLinesEnd();
  // A line longer than the limit is found when it ends in this read or, as
  // it goes on, when the part read so far passes the limit.
  const void* first_end = std::memchr(buffer_.data() + from, '\n', end_ - from);
  if (first_end == nullptr) {
    open_line_bytes_ += static_cast<int64_t>(end_ - from);
    if (open_line_bytes_ > limits_.line_bytes) FailLineTooLong();
  } else {
    const char* const line_end = static_cast<const char*>(first_end);
    int64_t rest = line_end - (buffer_.data() + from);
    if (rest > 0 && line_end[-1] == '\r') --rest;  // the CR of CRLF
    if (open_line_bytes_ + rest > limits_.line_bytes) FailLineTooLong();
    open_line_bytes_ = static_cast<int64_t>(end_ - whole_lines_end_);
  }
}

void TextReader::FailLineTooLong() const {
  Fail("the line is longer than " + std::to_string(limits_.line_bytes) +
       " bytes, the most a line of " + std::string(limits_.kind) + " may hold.");
}

bool TextReader::AtEof() { return Peek() < 0; }

int TextReader::ReadChar() {
  int c = Peek();
  if (c < 0) return kEofChar;
  ++pos_;
  if (c == '\r' && Peek() == '\n') {
    ++pos_;
    c = '\n';
  }
  if (c == '\n') ++line_;
  return c;
}

std::string TextReader::ReadLine() {
  std::string text;
  for (;;) {
    int c = Peek();
    if (c < 0) break;
    ++pos_;
    if (c == '\n') {
      ++line_;
      break;
    }
    if (c == '\r' && Peek() == '\n') continue;  // the CR of a CRLF line end
    text.push_back(static_cast<char>(c));
  }
  return text;
}

void TextReader::ReadLineInto(std::string& text) {
  text.clear();
  for (;;) {
    if (pos_ >= end_ && !Fill()) return;
    const char* start = buffer_.data() + pos_;
    const void* newline = std::memchr(start, '\n', end_ - pos_);
    if (newline == nullptr) {
      text.append(start, end_ - pos_);
      pos_ = end_;
      continue;
    }
    const size_t length = static_cast<size_t>(static_cast<const char*>(newline) - start);
    text.append(start, length);
    pos_ += length + 1;
    ++line_;
    // The CR of a CR LF line end (CR-only line ends arrive as LF).
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return;
  }
}

std::string_view TextReader::ReadLineView(std::string& scratch) {
  if (pos_ < end_ || Fill()) {
    const char* start = buffer_.data() + pos_;
    const void* newline = std::memchr(start, '\n', end_ - pos_);
    if (newline != nullptr) {
      size_t length = static_cast<size_t>(static_cast<const char*>(newline) - start);
      pos_ += length + 1;
      ++line_;
      // The CR of a CR LF line end (CR-only line ends arrive as LF).
      if (length > 0 && start[length - 1] == '\r') --length;
      return std::string_view(start, length);
    }
  }
  ReadLineInto(scratch);
  return scratch;
}

void TextReader::SkipLine() {
  if (line_end_hint_ != kNoHint && line_end_hint_ >= pos_ && line_end_hint_ < end_) {
    pos_ = line_end_hint_ + 1;
    line_end_hint_ = kNoHint;
    ++line_;
    return;
  }
  for (;;) {
    if (pos_ >= end_ && !Fill()) return;
    const char* start = buffer_.data() + pos_;
    const void* newline = std::memchr(start, '\n', end_ - pos_);
    if (newline != nullptr) {
      pos_ += static_cast<size_t>(static_cast<const char*>(newline) - start) + 1;
      ++line_;
      return;
    }
    pos_ = end_;
  }
}

bool TextReader::ReadToken() {
  int c = Peek();
  while (c >= 0 && IsSpace(c)) {
    ++pos_;
    if (c == '\n') ++line_;
    c = Peek();
  }
  if (c < 0) return false;
  token_.clear();
  while (c >= 0 && !IsSpace(c)) {
    token_.push_back(static_cast<char>(c));
    ++pos_;
    c = Peek();
  }
  return true;
}

int32_t TextReader::ReadInt(std::string_view what) {
  if (!ReadToken()) Fail("the file ends where " + std::string(what) + " was expected.");
  std::optional<int32_t> value = StrToInt(token_);
  if (!value) {
    Fail("expected " + std::string(what) + " (a whole number), found \"" + Shown(token_) + "\".");
  }
  return *value;
}

double TextReader::ReadReal(std::string_view what) {
  if (!ReadToken()) Fail("the file ends where " + std::string(what) + " was expected.");
  std::optional<double> value = ParseRealToken(token_);
  if (!value) {
    Fail("expected " + std::string(what) + " (a number), found \"" + Shown(token_) + "\".");
  }
  return *value;
}

std::optional<std::string_view> TextReader::NextWordOnLine() {
  int c = Peek();
  while (c == ' ' || c == '\t') {
    ++pos_;
    c = Peek();
  }
  if (c < 0 || c == '\n' || (c == '\r' && PeekSecond() == '\n')) return std::nullopt;
  size_t stop = pos_;
  while (stop < end_ && !IsSpace(static_cast<unsigned char>(buffer_[stop]))) ++stop;
  if (stop == end_ && file_ != nullptr) {
    // Refill moves the unread part to the front even when nothing more
    // comes (a last line without its line end), so the token is found anew.
    Refill();
    stop = pos_;
    while (stop < end_ && !IsSpace(static_cast<unsigned char>(buffer_[stop]))) ++stop;
  }
  return std::string_view(buffer_.data() + pos_, stop - pos_);
}

bool TextReader::ReadRealOnLine(double& value, std::string_view what) {
  // The number is converted where it lies in the buffer.
  const std::optional<std::string_view> word = NextWordOnLine();
  if (!word) return false;
  std::optional<double> parsed = ParseRealToken(*word);
  if (!parsed) {
    Fail("expected " + std::string(what) + " (a number), found \"" + Shown(*word) + "\".");
  }
  pos_ += word->size();
  value = *parsed;
  return true;
}

int32_t TextReader::ReadNumbersLeftOnLine() {
  int32_t count = 0;
  // A lone CR inside the line is an empty word: it ends the count too.
  for (std::optional<std::string_view> word;
       (word = NextWordOnLine()) && !word->empty() && ParseRealToken(*word).has_value();) {
    pos_ += word->size();
    ++count;
  }
  return count;
}

int32_t TextReader::ReadRealsOnLine(double* out, int32_t n, std::string_view what) {
  // Have the whole line in the buffer, then walk it with plain pointers. No
  // token runs past `bound`: it is either one past the buffer's last line
  // end or, for the file's last line, the end of the file.
  if (pos_ >= end_ && !Fill()) return 0;
  if (pos_ >= whole_lines_end_ && file_ != nullptr) {
    Refill();
    if (pos_ >= whole_lines_end_ && end_ == kBufferSize) {
      // A line longer than the buffer: number by number.
      int32_t count = 0;
      while (count < n && ReadRealOnLine(out[count], what)) ++count;
      return count;
    }
  }
  const char* p = buffer_.data() + pos_;
  const char* const bound = buffer_.data() + (pos_ < whole_lines_end_ ? whole_lines_end_ : end_);
  // True at a line end: LF, CRLF, or a CR that ends the file.
  const auto at_line_end = [bound](const char* q) {
    return q >= bound || *q == '\n' || (*q == '\r' && (q + 1 == bound || q[1] == '\n'));
  };
  int32_t count = 0;
  while (count < n) {
    while (p < bound && (*p == ' ' || *p == '\t')) ++p;
    if (at_line_end(p)) break;
    // Most values are short plain decimals, converted while they are
    // scanned; anything else is found whole and given to the general path.
    const char* short_end = ParseShortDecimal(p, bound, out[count]);
    if (short_end != nullptr &&
        (short_end == bound || IsSpace(static_cast<unsigned char>(*short_end)))) {
      ++count;
      p = short_end;
      continue;
    }
    const char* stop = p;
    while (stop < bound && !IsSpace(static_cast<unsigned char>(*stop))) ++stop;
    const std::optional<double> parsed =
        ParseRealToken(std::string_view(p, static_cast<size_t>(stop - p)));
    if (!parsed) {
      pos_ = static_cast<size_t>(p - buffer_.data());
      Fail("expected " + std::string(what) + " (a number), found \"" +
           Shown(std::string_view(p, static_cast<size_t>(stop - p))) + "\".");
    }
    out[count++] = *parsed;
    p = stop;
  }
  pos_ = static_cast<size_t>(p - buffer_.data());
  // When only blanks are left, remember where this line ends, so that
  // skipping its rest needs no search.
  line_end_hint_ = kNoHint;
  while (p < bound && (*p == ' ' || *p == '\t')) ++p;
  if (p < bound && at_line_end(p)) {
    if (*p == '\r') ++p;
    if (p < bound) line_end_hint_ = static_cast<size_t>(p - buffer_.data());
  }
  return count;
}

bool TextReader::SkipLineToLeadingBlank() {
  if (line_end_hint_ == kNoHint || line_end_hint_ < pos_ || line_end_hint_ + 1 >= end_ ||
      buffer_[line_end_hint_ + 1] != ' ') {
    return false;
  }
  pos_ = line_end_hint_ + 2;
  line_end_hint_ = kNoHint;
  ++line_;
  return true;
}

int32_t TextReader::CountWordsLeftOnLine() {
  int32_t words = 0;
  bool in_word = false;
  for (size_t i = pos_;; ++i) {
    if (i >= end_) {
      // The rest of the line goes on beyond the buffer (it may hold more
      // blanks than the buffer does): what was counted is let go, never
      // the line end, so the line number stays.
      pos_ = end_;
      if (!Fill()) return words + (in_word ? 1 : 0);
      i = pos_;
    }
    const char c = buffer_[i];
    if (c == '\n' || (c == '\r' && (i + 1 >= end_ || buffer_[i + 1] == '\n'))) {
      return words + (in_word ? 1 : 0);
    }
    const bool blank = c == ' ' || c == '\t';
    if (in_word && blank) ++words;
    in_word = !blank;
  }
}

bool TextReader::Refill() {
  // Keeps the unread part at the front of the buffer and reads behind it.
  const size_t unread = end_ - pos_;
  if (unread == kBufferSize) return false;  // a "token" as long as the buffer
  std::memmove(buffer_.data(), buffer_.data() + pos_, unread);
  line_end_hint_ = kNoHint;
  pos_ = 0;
  end_ = unread;
  const size_t got = ReadMore(unread);
  end_ += got;
  Arrived(unread);
  return got > 0;
}

void TextReader::FindWholeLinesEnd() {
  size_t last = end_;
  while (last > pos_ && buffer_[last - 1] != '\n') --last;
  whole_lines_end_ = last;
}

int TextReader::PeekSecond() {
  if (pos_ + 1 >= end_ && (file_ == nullptr || !Refill())) return -1;
  return static_cast<unsigned char>(buffer_[pos_ + 1]);
}

void TextReader::Fail(std::string_view message, int status) const {
  Fatal fatal = IoFatal(name_ + ":" + std::to_string(line_) + ": " + std::string(message));
  fatal.status = status;
  throw fatal;
}

}  // namespace anova
