// The GPOS/GSUB viewer: five combos narrow the choice from the layout table
// through script, language system and feature down to one lookup, and three
// pages show that lookup: "Data" (the grid view of its "SubTable" list),
// "Report" (the HTML report of the whole choice) and "Image" (the lookup
// view that fits the table and lookup type, or a centred note). A page is
// built when it becomes visible, once per choice. The viewer reads the
// layout tables through node references and never changes the font.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "nodes/xnode.h"
#include "viewers/forms/OTFLayoutDisplay.h"
#include "viewers/otfdisplay.h"

class QLayout;
class QVYRffOTF;

class OTFLayoutDisplay : public OTFDisplay, public Ui::OTFLayoutDisplay {
  Q_OBJECT

 public:
  // The pages of m_subtable_tab.
  enum Page { DataPage = 0, ReportPage = 1, ImagePage = 2 };

  explicit OTFLayoutDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~OTFLayoutDisplay() override;

  // The page index and the window geometry, then the nested lookup view.
  void syncSettings(bool save) override;

  // The choice as the combos hold it (-1: none, or "<any>"). The language
  // is 0 for the default language system and k for LangSysList row k - 1;
  // feature and lookup are FeatureList and LookupList rows.
  int32_t currentLayout() const;
  int32_t currentScript() const;
  int32_t currentLanguage() const;
  int32_t currentFeature() const;
  int32_t currentLookup() const;

  // The view or note on the "Image" page (null before the page was built).
  QWidget* lookupView() const;

  // "GPOS", "GSUB" or empty: the table of the current layout item.
  QString tableTag;
  QVYRffXNode lookupIndexRef;
  QVYRffXNode featureIndexRef;
  QVYRffXNode langSysListRef;
  QVYRffXNode defaultLangSysRef;
  QVYRffXNode lookupListRef;
  QVYRffXNode featureListRef;
  QVYRffXNode scriptListRef;
  // The LookupList row of each lookup item.
  std::vector<int32_t> lookupMap;
  // The rows of the GPOS and GSUB items of the layout combo, -1 when absent.
  int32_t gposItem = -1;
  int32_t gsubItem = -1;
  // 1 when the language combo holds "<default>" at row 1.
  int32_t hasDefaultItem = 0;
  // The FeatureList row of each feature item after "<any>".
  std::vector<int32_t> featureMap;
  // Whether each page shows the current choice.
  bool dataShown = false;
  bool reportShown = false;
  bool imageShown = false;
  // How many times each page was built, for the tests and the bench.
  int pageBuilds[3] = {0, 0, 0};

 public slots:
  void setOTF(QVYRffOTF* document, uint fontIndex);
  void setFontIndex(int index);
  void selectLayout(int row);
  void selectScript(int row);
  void selectLanguage(int row);
  void selectFeature(int row);
  void selectLookup(int row);
  void selectSubTableView(int page);

 private:
  void clearShownFlags();
  void fillLayoutCombo();
  void updateLayoutTag();
  void updateTableNodes();
  void fillScriptCombo();
  void updateLanguageNodes();
  void fillLanguageCombo();
  void updateFeatureIndexNode();
  void fillFeatureCombo();
  void updateLookupIndexNode();
  void fillLookupCombo();
  void updateLookupData();
  void updateReport();
  void updateLookupImage();
  void showNoLookupView(QLayout* layout, int type);
};
