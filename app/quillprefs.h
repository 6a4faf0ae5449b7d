// The program's preferences dialog: the frame's glyph display pages plus the
// "Autohinting" page under "Glyph Editor Options".
#pragma once

#include "nodes/preferences.h"

class QVYRAutohintingSetup;

class QuillPreferencesDialog : public QVYRPreferencesDialog {
  Q_OBJECT

 public:
  explicit QuillPreferencesDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  void createPages() override;
  void setPageToCurrent(QWidget* page) override;
  void setPageToDefault(QWidget* page) override;
  void syncSettings(bool save) override;

  QVYRAutohintingSetup* autohintingPage() const { return autohinting; }

 private:
  QVYRAutohintingSetup* autohinting = nullptr;
};
