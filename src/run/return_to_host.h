#pragma once

#include <string>
#include <vector>

namespace dozey {

struct Door;
struct DreamSelf;

// The farewell, the credit lines in the player's mail file, today's stamp, the end: nothing
// is done after it but to come back.
void ReturnToHost(Door& door);

// The mail-file steps of the return: each inner list is one locked append, in order.
std::vector<std::vector<std::string>> CreditSteps(const DreamSelf& self,
                                                  const std::string& full_name);

}  // namespace dozey
