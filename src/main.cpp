#include "run/startup.h"

int main(int argc, char** argv) { return dozey::RunOnThisMachine(argc, argv); }
