// Collects the engine's diagnostic output while a test runs.
#pragma once

#include <string>

#include "psbase/vm.h"

class OutputCapture {
 public:
  OutputCapture() { PS_Set_Output_Sink(&OutputCapture::append, this); }
  ~OutputCapture() { PS_Reset_Output_Sink(); }
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;
  // The text written so far; take() also forgets it.
  const std::string& text() const { return text_; }
  std::string take() {
    std::string t;
    t.swap(text_);
    return t;
  }

 private:
  static void append(const char* text, size_t length, void* self) {
    static_cast<OutputCapture*>(self)->text_.append(text, length);
  }
  std::string text_;
};
