// The Statistics page of the consistency checker window (the Header, Name
// and Version pages have files of their own). The page builds its own form
// on itself; the checker's form creates it, then renames and sizes it. Its
// checks come with the statistics of the glyphs.
#pragma once

#include "viewers/otfdisplay.h"
#include "viewers/forms/OTFCheckerStatistics.h"

// 29 stored values against the statistics computed from the glyphs.
class OTFCheckerStatistics : public OTFDisplay, public Ui::OTFCheckerStatistics {
  Q_OBJECT

 public:
  explicit OTFCheckerStatistics(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
