// Buffered text reading with line counting and strict number conversion.
#include "support/text_reader.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "support/fatal.h"
#include "support/text_utils.h"

namespace {

constexpr size_t kBufferSize = 1 << 16;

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

}  // namespace

std::unique_ptr<TextReader> TextReader::OpenFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    throw IoFatal("Cannot open the file " + path + " for reading: " + std::strerror(errno) + ".");
  }
  return std::unique_ptr<TextReader>(new TextReader(file, path));
}

std::unique_ptr<TextReader> TextReader::FromText(std::string text, std::string display_name) {
  auto reader = std::unique_ptr<TextReader>(new TextReader(nullptr, std::move(display_name)));
  reader->buffer_.assign(text.begin(), text.end());
  reader->end_ = reader->buffer_.size();
  reader->whole_lines_end_ = reader->end_;  // nothing more comes
  return reader;
}

TextReader::TextReader(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {
  if (file_ != nullptr) buffer_.resize(kBufferSize);
}

TextReader::~TextReader() {
  if (file_ != nullptr) std::fclose(file_);
}

bool TextReader::Fill() {
  if (file_ == nullptr) return false;
  size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (got == 0 && std::ferror(file_)) {
    throw IoFatal("Cannot read the file " + name_ + " at line " + std::to_string(line_) + ": " +
                  std::strerror(errno) + ".");
  }
  pos_ = 0;
  end_ = got;
  line_end_hint_ = kNoHint;
  FindWholeLinesEnd();
  return got > 0;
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

bool TextReader::ReadRealOnLine(double& value, std::string_view what) {
  int c = Peek();
  while (c == ' ' || c == '\t') {
    ++pos_;
    c = Peek();
  }
  if (c < 0 || c == '\n' || (c == '\r' && PeekSecond() == '\n')) return false;
  // The hot path of the subject pass: the number is converted where it lies
  // in the buffer, after making sure that the whole of it is there.
  size_t stop = pos_;
  while (stop < end_ && !IsSpace(static_cast<unsigned char>(buffer_[stop]))) ++stop;
  if (stop == end_ && file_ != nullptr) {
    // Refill moves the unread part to the front even when nothing more
    // comes (a last line without its line end), so the token is found anew.
    Refill();
    stop = pos_;
    while (stop < end_ && !IsSpace(static_cast<unsigned char>(buffer_[stop]))) ++stop;
  }
  std::optional<double> parsed =
      ParseRealToken(std::string_view(buffer_.data() + pos_, stop - pos_));
  if (!parsed) {
    Fail("expected " + std::string(what) + " (a number), found \"" +
         Shown(std::string_view(buffer_.data() + pos_, stop - pos_)) + "\".");
  }
  pos_ = stop;
  value = *parsed;
  return true;
}

int32_t TextReader::ReadRealsOnLine(double* out, int32_t n, std::string_view what) {
  // Have the whole line in the buffer, then walk it with plain pointers. No
  // token runs past `bound`: it is either one past the buffer's last line
  // end or, for the file's last line, the end of the file.
  if (pos_ >= end_ && !Fill()) return 0;
  if (pos_ >= whole_lines_end_ && file_ != nullptr) {
    Refill();
    if (pos_ >= whole_lines_end_ && end_ == buffer_.size()) {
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
  if (unread == buffer_.size()) return false;  // a "token" as long as the buffer
  std::memmove(buffer_.data(), buffer_.data() + pos_, unread);
  line_end_hint_ = kNoHint;
  pos_ = 0;
  end_ = unread;
  const size_t got = std::fread(buffer_.data() + unread, 1, buffer_.size() - unread, file_);
  end_ += got;
  FindWholeLinesEnd();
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
