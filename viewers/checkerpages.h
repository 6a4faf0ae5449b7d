// The four pages of the consistency checker window: Header, Name, Version and
// Statistics. Each page is a display that builds its own form on itself; the
// checker's form creates them, then renames and sizes them. Binding the
// fields to a font and the pages' checks come with the checker window.
#pragma once

#include "viewers/otfdisplay.h"
#include "viewers/forms/OTFCheckerHead.h"
#include "viewers/forms/OTFCheckerName.h"
#include "viewers/forms/OTFCheckerStatistics.h"
#include "viewers/forms/OTFCheckerVersion.h"

// Weight and style, font metrics and italic angle, each with a Check button.
class OTFCheckerHead : public OTFDisplay, public Ui::OTFCheckerHead {
  Q_OBJECT

 public:
  explicit OTFCheckerHead(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};

// One 'name' record at a time, with the verdict of the naming check.
class OTFCheckerName : public OTFDisplay, public Ui::OTFCheckerName {
  Q_OBJECT

 public:
  explicit OTFCheckerName(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};

// The version fields of 'head', 'CFF ' and the name-ID-5 strings side by side.
class OTFCheckerVersion : public OTFDisplay, public Ui::OTFCheckerVersion {
  Q_OBJECT

 public:
  explicit OTFCheckerVersion(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};

// 29 stored values against the statistics computed from the glyphs.
class OTFCheckerStatistics : public OTFDisplay, public Ui::OTFCheckerStatistics {
  Q_OBJECT

 public:
  explicit OTFCheckerStatistics(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};
