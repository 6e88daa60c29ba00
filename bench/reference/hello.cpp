// The reference for start-up, memory and CPU: the C++ hello, linked as a C++ program usually
// is (dynamically). It waits for a key before it ends, so its memory can be read while it is
// still there.
#include <iostream>

int main() {
  std::cout << "Hello, world!" << std::endl;
  std::cin.get();
  return 0;
}
