#include "run/drop_file.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "door/player_state.h"
#include "terminal/text.h"

namespace dozey {

namespace {

// Items are read as the host's BASIC wrote them: separated by commas and line ends, a text in
// double quotes may hold commas, a number ends at a blank.
class ItemReader {
 public:
  explicit ItemReader(std::string_view text) : text_(text) {}

  std::string Text() {
    SkipBlanks();
    NeedItem();
    std::string item;
    if (text_[pos_] == '"') {
      ++pos_;
      while (pos_ < text_.size() && text_[pos_] != '"' && !AtLineEnd()) Keep(item);
      if (pos_ < text_.size() && text_[pos_] == '"') ++pos_;
      while (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd()) ++pos_;
    } else {
      while (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd()) Keep(item);
    }
    EndItem();
    return item;
  }

  long Number(long lowest, long highest) {
    SkipBlanks();
    NeedItem();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != ',' && !AtLineEnd()) ++pos_;
    const std::string_view digits = text_.substr(start, pos_ - start);
    long value = 0;
    const char* first = digits.data();
    const char* last = first + digits.size();
    if (!digits.empty() && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (digits.empty() || (error != std::errc() && error != std::errc::result_out_of_range) ||
        end != last) {
      throw DropFileError("item " + std::to_string(count_) + " is not a number");
    }
    if (error == std::errc::result_out_of_range || value < lowest || value > highest) {
      throw DropFileError("item " + std::to_string(count_) + " is out of range");
    }
    SkipBlanks();
    EndItem();
    return value;
  }

 private:
  // A text item never keeps a control byte: the alias and the names go to the sysop's
  // terminal, the caller and shared files, where an escape sequence must not travel.
  void Keep(std::string& item) {
    const auto byte = static_cast<unsigned char>(text_[pos_++]);
    if (byte >= 32 && byte != 127) item += static_cast<char>(byte);
  }

  bool AtLineEnd() const { return text_[pos_] == '\r' || text_[pos_] == '\n'; }

  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }

  void NeedItem() {
    ++count_;
    if (pos_ >= text_.size()) throw DropFileError("item " + std::to_string(count_) + " is missing");
  }

  // Past the comma or the line end (CR LF, or either alone) that closes an item.
  void EndItem() {
    if (pos_ >= text_.size()) return;
    if (text_[pos_] == ',') {
      ++pos_;
    } else if (text_[pos_] == '\r') {
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else if (text_[pos_] == '\n') {
      ++pos_;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int count_ = 0;  // items begun so far, counted from 1
};

constexpr long kInt16Min = std::numeric_limits<std::int16_t>::min();
constexpr long kInt16Max = std::numeric_limits<std::int16_t>::max();
constexpr long kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr long kInt32Max = std::numeric_limits<std::int32_t>::max();

}  // namespace

void ReadDropFile(std::string_view contents, PlayerState& player) {
  ItemReader items(contents);
  player.PlayerNumber = static_cast<std::int16_t>(items.Number(kInt16Min, kInt16Max));
  player.GraphicsMode = static_cast<std::int16_t>(items.Number(kInt16Min, kInt16Max));
  items.Text();
  items.Text();
  player.MinutesLeft = items.Text();
  player.ColouredAlias = items.Text();
  player.FirstName = items.Text();
  player.LastName = items.Text();
  player.ComPort = items.Text();
  player.BaudRate = static_cast<std::int32_t>(items.Number(kInt32Min, kInt32Max));
  player.BaudRate = static_cast<std::int32_t>(items.Number(kInt32Min, kInt32Max));
  player.CommDriver = Trim(items.Text());
  items.Text();
  items.Text();
}

std::string StripHostCodes(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') {
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

std::string CapitaliseName(std::string_view name) {
  if (name.empty()) throw DropFileError("a name is empty");
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  std::string result(1, upper(name[0]));
  for (char c : name.substr(1)) result += lower(c);
  return result;
}

}  // namespace dozey
