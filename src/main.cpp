/*
 * Lays out the heap before the run starts, then returns the run's result.
 */
#include "platform/process/idle_memory.h"
#include "run/startup.h"

int main(int argc, char** argv) {
  dozey::LayOutTheHeapForLongWaits();
  return dozey::RunOnThisMachine(argc, argv);
}
