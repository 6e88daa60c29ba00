/*
 * Wraps another Link and translates between its UTF-8 and the door's code page 437. Received bytes
 * are pulled one at a time through Decode, which gathers a multi-byte character in character_ and
 * wanted_, so one split across several ReadByte calls is still put together. Sent bytes pass
 * through AppendUtf8 on their way to the inner line, and the other calls are mostly handed
 * straight on.
 */
#include "platform/line/utf8_caller_link.h"

#include "platform/line/cp437.h"
#include "platform/line/expanding_send.h"

namespace dozey {

namespace {

void AppendUtf8(unsigned char byte, std::string& line) {
  if (byte < 128) {
    line += static_cast<char>(byte);
  } else {
    line += Utf8Encode(Cp437Character(byte));
  }
}

class Utf8CallerLink : public Link {
 public:
  explicit Utf8CallerLink(std::unique_ptr<Link> line) : line_(std::move(line)) {}

  bool CarrierLost() override { return line_->CarrierLost(); }
  bool CarrierKnownLost() override { return line_->CarrierKnownLost(); }

  int ReadByte() override {
    for (int byte = line_->ReadByte(); byte >= 0; byte = line_->ReadByte()) {
      const int pc_byte = Decode(static_cast<unsigned char>(byte));
      if (pc_byte >= 0) return pc_byte;
    }
    return -1;
  }

  std::vector<Watched> Watches(Watch wanted) const override { return line_->Watches(wanted); }

  SendResult Send(std::string_view bytes) override {
    return utf8_out_.Send(bytes, AppendUtf8,
                          [this](std::string_view line) { return line_->Send(line); });
  }

  void Purge() override {
    // A half-received character goes too: its remaining bytes may just have been thrown away, and
    // a later continuation byte must not complete it.
    line_->Purge();
    wanted_ = 0;
  }

  void Close() override { line_->Close(); }
  std::string OpenFailure() const override { return line_->OpenFailure(); }

 private:
  // The code page 437 byte that `byte` completes, or -1 while a character is still coming or
  // when it is dropped.
  int Decode(unsigned char byte) {
    if (wanted_ > 0 && (byte & 0xC0) == 0x80) {
      // Each continuation byte adds six bits: C3 A9 starts with 3, then (3 << 6) | 0x29 gives
      // 0xE9.
      character_ = (character_ << 6) | (byte & 0x3F);
      if (--wanted_ > 0) return -1;
      const int pc_byte = Cp437Byte(character_);
      // Results below 128 are dropped, so an overlong form such as E0 80 8D, which decodes to
      // 0x0D, cannot arrive as a carriage return.
      return pc_byte >= 128 ? pc_byte : -1;
    }
    // A character cut short is dropped; the byte that cut it starts afresh.
    wanted_ = 0;
    if (byte < 0x80) return byte;
    if (byte >= 0xC2 && byte <= 0xDF) {
      Begin(byte & 0x1F, 1);
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      Begin(byte & 0x0F, 2);
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      Begin(byte & 0x07, 3);
    }
    return -1;
  }

  void Begin(char32_t lead_bits, int continuation_bytes) {
    character_ = lead_bits;
    wanted_ = continuation_bytes;
  }

  std::unique_ptr<Link> line_;
  ExpandingSend utf8_out_;
  char32_t character_ = 0;
  int wanted_ = 0;  // continuation bytes of the character still to come
};

}  // namespace

std::unique_ptr<Link> MakeUtf8CallerLink(std::unique_ptr<Link> line) {
  return std::make_unique<Utf8CallerLink>(std::move(line));
}

}  // namespace dozey
