#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/line/link.h"
#include "platform/process/clock.h"
#include "terminal/caller_keys.h"
#include "terminal/caller_sender.h"
#include "terminal/line_editor.h"
#include "terminal/status_row.h"
#include "terminal/sysop_keys.h"
#include "terminal/visit_clock.h"
#include "terminal/visit_end.h"

namespace dozey {

// Thrown by ExitDoor; main catches it, puts the console back and ends with status 0.
struct DoorExit {};

// The port a drop file's COM port names: its number when 1 or more, else 0 (no port). The
// sysop's console and the connection both go by it.
int PortNumber(std::string_view com_port);

// A speed the built-in serial routines (INTERNAL) run a line at: 300 to 115200 baud.
bool IsSerialSpeed(long baud_rate);

// Everything the caller sees and types. Every byte goes to the local console and, unless in
// local mode, to the caller's link. Bytes are gathered per end and leave in one write per
// flush: before every wait, before a file is locked and at exit. Behind it stand the caller's
// sender and keys, the visit's clock, the line editor, the sysop's keys and the visit's way
// to its end.
class Terminal final : private EditorTerminal, private SysopKeysTerminal {
 public:
  Terminal(Clock& clock, LinkOpener& links);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The sysop's console is chosen once the kind of run is known; bytes written before then
  // wait for it, and are dropped if the run ends first.
  void AttachConsole(std::unique_ptr<Console> console);
  void OpenConnection(long baud_rate, std::string_view com_port, std::string_view comm_driver);
  void SetTimeLimit(long seconds);
  // A caller who types nothing for this long (0: never) is gone: a minute before it the
  // caller's bell rings and the sysop's status row warns, and then the visit ends as it does
  // at the end of the caller's time.
  void SetIdleLimit(long seconds);

  bool AnsiEnabled = false;

  // For both ends.
  void SetColor(int fg, int bg) override;
  void PrintText(std::string_view text) override;
  void PrintLine(std::string_view text, bool bell, bool line_end);
  void ClearScreen() override;
  void Locate(int row, int column) override;

  // For the local screen alone, never the caller.
  void WriteLocal(std::string_view text);
  void WriteLocalLine(std::string_view text);  // `text` and a line end
  // The caller's line on the sysop's status row, kept there through every screen from now on;
  // `line` follows the name and alias: " on port 1 at 2400".
  void ShowCallerLine(std::string_view name, std::string_view alias, std::string_view line);

  // The caller's prompts.
  // One key of `allowed` (any key a line takes, Backspace and Enter when empty), shown as
  // `echo` or, when that is empty, as itself.
  std::string HotKeyPrompt(std::string_view echo, std::string_view prompt,
                           std::string_view allowed);
  // A line of up to `length` keys of `allowed` in a frame drawn above the prompt (no frame
  // and up to 1024 keys for 0).
  std::string InputLine(std::string_view echo, std::string_view prompt, int length,
                        std::string_view allowed);
  // A line of up to `maximum` keys, empty once `timeout_seconds` pass without one.
  std::string TimedInputLine(std::string_view echo, int timeout_seconds, int maximum);
  // The caller's keys typed ahead are thrown away; the sysop's stay.
  void PurgeInput();

  // Waits, and what leaves before them.
  void Delay(int ticks);  // clock ticks; keys are neither read nor discarded
  // A delay that ends sooner once `woken` says so, which is asked whenever `fd` has something
  // to read (no descriptor when negative). True when it ended so.
  bool DelayUnless(int ticks, int fd, const std::function<bool()>& woken);
  // A short sleep, in seconds, that only a signal ends early: nothing is looked at meanwhile.
  void Pause(double seconds);
  void Flush();

  // The way to the end.
  // A hang-up or a stop signal ends the run here; the line itself is asked.
  void CheckCarrier() override;
  // A hang-up from now on no longer ends the run: the return to the host has begun handing
  // the dream over and must finish it, and what is written once the visit is over (a lock
  // waited on) no longer minds one either.
  void HoldOnToTheEnd() { visit_end_.HoldOn(); }
  // The dream is handed over: a hang-up ends the run again, at the next check of the line.
  void StopHoldingOn();
  // The return to the host is over: the run ends as its calls come back, without the unwind
  // that ExitDoor makes (a program's first exception sorts its whole unwind table).
  void EndOfRun() { visit_end_.EndRun(); }
  bool RunEnded() const { return visit_end_.RunEnded(); }
  VisitEnd::Cause EndCause() const { return visit_end_.EndCause(); }
  // One line for the sysop in DEBUG.MUL, dated by the run's clock; the run goes on.
  void LogNotice(const std::string& text);
  // At the very end: what is still gathered goes out, the port closes, the console is put back.
  void Shutdown();

 private:
  std::string AnsiColor(int fg, int bg) const;
  void ApplyColorCode(char code);
  void NewLine() override;
  void NewLines(int n);
  void EraseBack(int n) override;
  void RingBell() override;
  void SendRemote(std::string_view text);
  // At a fixed place on the local screen, leaving the mirrored cursor and colour where they
  // were.
  void WriteLocalAt(int row, int column, int fg, int bg, std::string_view text);
  void SetLocalForeground(int fg);
  // A key from the sysop's keyboard, or else the caller's; empty when none has come.
  std::string GetKey();
  std::string ReadRemoteKey();
  void CheckTime() override;
  // Seconds in which keys from either end are read and thrown away.
  void WaitSeconds(int n);
  void ClearStatusRow();
  [[noreturn]] void ExitDoor();
  [[noreturn]] void LogFatalError(const std::string& error_text);

  // The kind of run, as start-up makes it known: the console is chosen first, then a visit
  // opens its connection.
  enum class Run {
    Unattached,    // no console chosen yet: what is written for it waits
    ConsoleAlone,  // the sysop's console, and no visit on it: set-up, usage, check
    Local,         // a visit at the sysop's keyboard, with no line at all
    NoPort,        // a visit whose port number opens no line: the keyboard is the caller's
    Line,          // a visit over the caller's line
  };
  bool LocalVisit() const { return run_ == Run::Local; }
  // A visit whose keys come from the sysop's terminal alone.
  bool KeyboardIsTheCallers() const { return run_ == Run::Local || run_ == Run::NoPort; }

  void Emit(std::string_view segment);
  void FlushRemote();
  // Once the return to the host holds on to the end, what is meant for a caller who has hung
  // up is dropped (the sysop's screen still gets it) rather than refused until it counts as
  // a serial fault.
  bool CallerGoneAtTheEnd();
  // The terminal's only blocking: until what `wanted` says comes (a key, room on a held line,
  // or no more than a hang-up), the caller or the sysop's terminal hangs up, a signal comes or
  // `deadline` (monotonic seconds) is due.
  void WaitUntil(double deadline, Watch wanted, int also_readable = -1);
  void WaitForInput(double deadline);
  // Flow control holds the caller's line: waits for it to let go, up to the end of the
  // caller's time. False once the caller is cut off instead.
  bool WaitForRoom();
  [[noreturn]] void TimeExpired();
  [[noreturn]] void EndOfTime(std::string_view message);
  // For the line editor.
  std::string PollKey() override;
  void WaitForKey(double deadline) override;
  double Now() override { return visit_clock_.Now(); }
  void KeyCame() override;
  void CheckIdle();
  // For the sysop's keys.
  void DrawAgain(std::string_view screen) override { Emit(screen); }
  std::string SysopsKey() override { return console_->ReadKey(); }
  std::string CallersKey() override { return LocalVisit() ? "" : ReadRemoteKey(); }
  void WaitForEitherKey() override { WaitForInput(std::numeric_limits<double>::infinity()); }
  [[noreturn]] void HangUpTheCaller() override { CarrierDropped(); }
  // The minutes left on the sysop's status row, drawn again.
  void ShowTimeLeft();
  // Row 25 of the sysop's screen drawn whole, the mirrored cursor and colour left be.
  void DrawStatusRow();
  // After a stop the shell has written over the sysop's screen: the caller's screen as it
  // stands, and the status row with its scroll rows, drawn there again.
  void DrawSysopScreenAgain();
  [[noreturn]] void CarrierDropped();
  // The caller's line cannot be used: the sysop is told and the run ends with `error_text`
  // logged.
  [[noreturn]] void PortNotOpened(const std::string& error_text);
  // A stop, a hang-up, or a lost carrier ends the run. The line itself is asked when
  // `ask_the_line` (after a pause, at the hand-over to the host); otherwise only what it has
  // shown counts (a failed send, an end of file read after a wait woke for it), so a printed
  // piece and a key cost no system call of their own.
  void CarrierCheck(bool ask_the_line);

  Clock& clock_;
  LinkOpener& links_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<Link> link_;
  Run run_ = Run::Unattached;
  long minutes_shown_ = -1;  // the minutes left on the sysop's status row
  StatusRow status_row_;
  VisitEnd visit_end_;
  VisitClock visit_clock_{clock_};
  SysopKeys sysop_keys_{*this, visit_clock_, visit_end_};
  CallerSender sender_;
  LineEditor editor_{*this};
  std::string local_out_;
  CallerKeys caller_keys_{clock_};
};

}  // namespace dozey
