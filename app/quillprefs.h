// The program's preferences dialog: the glyph display pages it registers with
// the frame at start-up plus the "Autohinting" page under "Glyph Editor
// Options".
#pragma once

#include "nodes/preferences.h"

class QVYRAutohintingSetup;

// Registers the "Foreground Character" and "Background Character" pages
// under "Glyph Editor Options" with every preferences dialog. The program
// calls it once at start-up; calling it again changes nothing.
void registerQuillPreferencesPages();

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
