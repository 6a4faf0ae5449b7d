#include "app/quillapplication.h"

int main(int argc, char** argv) {
  QuillApplication app(argc, argv);
  return app.exec();
}
