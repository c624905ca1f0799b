/*
 * Starts the program; runVostrel's result becomes the process's exit code.
 */
#include "app/commands.h"

int main(int argc, char** argv) { return vostrel::runVostrel(argc, argv); }
