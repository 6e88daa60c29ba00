// What a caller or the sysop's keyboard could send: any bytes, through the key decoder into the
// hot-key prompt and the line inputs, locally or over the caller's line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/console/key_decoder.h"
#include "platform/line/caller_key_decoder.h"
#include "platform/line/escape_scanner.h"
#include "support/fakes.h"
#include "terminal/terminal.h"

namespace {

void MustHold(bool condition) {
  if (!condition) std::abort();
}

// Every key the decoder gives is a byte, or byte 0 and a scan code.
void DecodeInto(std::string_view bytes, bool utf8, std::size_t chunk, FakeConsole& console) {
  dozey::KeyDecoder decoder(utf8);
  for (std::size_t start = 0; start < bytes.size(); start += chunk) {
    decoder.Feed(bytes.substr(start, chunk));
    if (start / chunk % 3 == 2) decoder.InputIdle();
    for (std::string key = decoder.TakeKey(); !key.empty(); key = decoder.TakeKey()) {
      MustHold(key.size() == 1 || (key.size() == 2 && key[0] == '\0'));
      console.TypeKey(key);
    }
  }
  decoder.InputIdle();
  for (std::string key = decoder.TakeKey(); !key.empty(); key = decoder.TakeKey()) {
    console.TypeKey(key);
  }
}

// Every key the caller's bytes give is a byte, or a key's escape sequence of bounded length.
void CheckCallerKeys(std::string_view bytes) {
  dozey::CallerKeyDecoder decoder;
  std::size_t fed = 0;
  for (const char c : bytes) {
    decoder.Feed(static_cast<unsigned char>(c));
    if (++fed % 7 == 0) decoder.InputIdle();
    for (std::string key = decoder.TakeKey(); !key.empty(); key = decoder.TakeKey()) {
      MustHold(key.size() == 1 ||
               (key[0] == '\x1b' && key.size() <= dozey::EscapeScanner::kKept));
    }
  }
}

void OnlyFrom(const std::string& text, std::string_view allowed) {
  for (const char c : text) MustHold(allowed.find(c) != std::string_view::npos);
}

// The prompts the places use, in turn, until the keys run out.
void Prompts(dozey::Terminal& term, unsigned turn) {
  for (;; ++turn) {
    switch (turn % 4) {
      case 0: {
        const std::string amount = term.InputLine("", "Amount:", 10, "0123456789");
        MustHold(amount.size() <= 10);
        OnlyFrom(amount, "0123456789");
        break;
      }
      case 1:
        MustHold(term.HotKeyPrompt(" ", "", "YyNn").size() == 1);
        break;
      case 2:
        MustHold(term.TimedInputLine("", 180, 65).size() <= 65);
        break;
      default:
        MustHold(term.InputLine("*", "Name", 0, "").size() <= 1024);
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned config = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  FakeClock clock;
  clock.give_up_after = 5;  // the keys have run out
  FakeLinkOpener links;
  dozey::Terminal term(clock, links);
  auto console = std::make_unique<FakeConsole>(clock);
  const bool remote = (config & 1) != 0;
  if (remote) {
    CheckCallerKeys(bytes);
    links.link.Receive(bytes);
  } else {
    DecodeInto(bytes, (config & 2) != 0, 1 + (config >> 4), *console);
  }
  term.AttachConsole(std::move(console));
  term.AnsiEnabled = (config & 4) != 0;
  term.SetTimeLimit(5);
  try {
    term.OpenConnection(remote ? 2400 : 0, "1", "INTERNAL");
    Prompts(term, config >> 3);
  } catch (const dozey::DoorExit&) {
  } catch (const std::runtime_error&) {
  }
  return 0;
}
