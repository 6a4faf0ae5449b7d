// Application base and message function.
#include "nodes/application.h"

#include <cstdio>

QVYRApplication::QVYRApplication(int& argc, char** argv) : QApplication(argc, argv) {}

QVYRApplication::~QVYRApplication() = default;

void QVYRApplication::message(const QString& text, bool newline) {
  QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  if (newline) std::fputc('\n', stdout);
  std::fflush(stdout);
}
