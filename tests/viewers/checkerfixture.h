// Shared set-up of the checker page tests (the font copy opened as a
// document is quilltest::FontDoc): the checker's form hosting its pages as
// the checker window does, a prompt that counts beeps, fonts built by
// fontTools from a small description, and fontTools reading saved fonts back.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "dictionary/otfnodedict.h"
#include "document/mainnode.h"
#include "document/otf.h"
#include "nodes/prompt.h"
#include "tests/document/fontdoc.h"
#include "tests/support/testsupport.h"
#include "tests/viewers/formharness.h"
#include "viewers/checkerhead.h"
#include "viewers/checkername.h"
#include "viewers/checkerstatistics.h"
#include "viewers/checkerversion.h"
#include "viewers/forms/OTFChecker.h"
#include "viewers/viewerhelpers.h"

namespace checkertest {

// The checker's form on a display, its pages given a font in the order the
// checker window gives it to them.
struct CheckerHost {
  // The program's dictionary, for the information on the record labels.
  QVYRffOTFNodeDict dict;
  OTFDisplay window;
  Ui::OTFChecker form;
  CheckerHost() {
    QVYRff::nodeDictionary = &dict;
    formtest::useFormFont();
    form.setupUi(&window);
    window.resize(720, 560);
  }
  ~CheckerHost() { QVYRff::nodeDictionary = nullptr; }
  void setOTF(QVYRffOTF* doc, uint index) {
    fillFontIndexCombo(form.m_ttc_combo, form.m_ttc_groupbox, doc, index);
    form.m_checkhead->setOTF(doc, index);
    form.m_checkname->setOTF(doc, index);
    form.m_checkversion->setOTF(doc, index);
    form.m_checkstatistics->setOTF(doc, index);
  }
  // Shows the page's tab and writes a grab of the window.
  QString grab(QWidget* page, const QString& name) {
    form.m_checker_tab->setCurrentWidget(page->parentWidget());
    formtest::showAndSettle(&window);
    return formtest::writeGrab(&window, name);
  }
};

// Counts the beeps of the checks instead of sounding them.
struct BeepCounter : QVYRPrompt {
  BeepCounter() { QVYRPrompt::setInstance(this); }
  ~BeepCounter() override { QVYRPrompt::setInstance(nullptr); }
  void beep() override { ++beeps; }
  int beeps = 0;
};

// Runs a fontTools script with arguments; fails the test on a nonzero exit.
inline std::string python(const std::string& script, const std::vector<std::string>& args) {
  int code = -1;
  const std::string out = quilltest::runPython(script, args, &code);
  EXPECT_EQ(code, 0) << out;
  return out;
}

}  // namespace checkertest
