// The program's entry.
#include "app/quillentry.h"

int main(int argc, char** argv) { return quillMain(argc, argv); }
