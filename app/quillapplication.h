// The program's application object: the start-up sequence and the answers
// for sfnt fonts and TrueType collections that the browser asks for (which
// paths open, the file dialogs, the document of an opened font, .cha and .fea
// import and export, the font viewer as the editors' tool display).
#pragma once

#include "nodes/browserapp.h"

class QuillApplication : public QVYRffBrowserApplication {
  Q_OBJECT

 public:
  // The whole start-up: identity, message sinks, translation, node
  // dictionary, main window, autohinting start state, then every argument
  // left by the toolkit opened as a font file.
  QuillApplication(int& argc, char** argv);

  bool canOpen(const QString& path) override;
  bool isToolWidget(QObject* object) override;
  QStringList chooseOpenFiles() override;
  QString chooseSaveFile(QVYRffFile* file) override;
  QVYRffNode* openFile(const QString& fileName) override;
  void importFile(QVYRffFile* file, const QVYRffSelection& selection) override;
  void exportFile(QVYRffFile* file, const QVYRffSelection& selection) override;
  bool hasToolDisplay(QVYRffEditor* editor) override;
  QWidget* createToolWidget(QVYRffEditor* editor) override;
  void setToolNode(QVYRffEditor* editor) override;
  bool printToolDisplay(QVYRffEditor* editor) override;
  QVYRffSelection toolSelection(QVYRffEditor* editor) override;

 public slots:
  void doPreferencesDialog() override;
};
