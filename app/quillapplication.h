// The program's application object: the start-up sequence and the answers
// for sfnt fonts and TrueType collections that the browser asks for.
#pragma once

#include "nodes/browserapp.h"

class QuillApplication : public QVYRffBrowserApplication {
  Q_OBJECT

 public:
  QuillApplication(int& argc, char** argv);
};
