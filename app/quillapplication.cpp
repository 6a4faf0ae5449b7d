#include "app/quillapplication.h"

QuillApplication::QuillApplication(int& argc, char** argv) : QVYRffBrowserApplication(argc, argv) {}
