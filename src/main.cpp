// The program entry: start-up, the message loop and shutdown live in the shell.
#include "shell/program.h"

int main() { return kv::ProgramEntry(); }
