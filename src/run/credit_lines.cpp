/*
 * Turns the dream's gains into steps, each a list of strings, in a fixed order. A value at or
 * below its start adds no step, so the result may be empty.
 */
#include "door/dream_self.h"
#include "door/screen_kit.h"
#include "run/return_to_host.h"

namespace dozey {

// The host's mail codes for what the dream gained above its starting values.
std::vector<std::vector<std::string>> CreditSteps(const DreamSelf& self,
                                                  const std::string& full_name) {
  std::vector<std::vector<std::string>> steps;
  if (self.TransferGold > 0) {
    steps.push_back({full_name + " has transfered" + Number(self.TransferGold) +
                         " gold to your account.",
                     "`b" + BareNumber(self.TransferGold)});
  }
  // The 20 here and the 5 below are what StartNewDay sets and must change with it: 27 hit points
  // credit 7.
  if (self.HitPoints > 20) steps.push_back({"`;" + BareNumber(self.HitPoints - 20)});
  if (self.Experience > 5) steps.push_back({"`E" + BareNumber(self.Experience - 5)});
  if (self.Charm > 0) steps.push_back({"`}" + BareNumber(self.Charm)});
  if (self.SkillRaises > 0) {
    // One code for each raise, all in a single step: 3 raises give three equal strings.
    steps.push_back(std::vector<std::string>(static_cast<std::size_t>(self.SkillRaises), "`S"));
  }
  return steps;
}

}  // namespace dozey
