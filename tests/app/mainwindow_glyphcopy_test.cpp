// The glyph copy tool and the glyph selector: sides that follow their
// edits, applying and saving, the open files, and the selector's widgets.
#include "tests/app/mainwindow_fixture.h"

namespace mainwindow_glyphcopy_test {

using namespace mainwindow_test;

// ---- the glyph copy tool

// Types text into an edit and leaves it, as the user does.
void typeInto(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  emit edit->editingFinished();
}

QValidator::State validated(QLineEdit* edit, QString text) {
  int pos = 0;
  return edit->validator()->validate(text, pos);
}

class GlyphCopyTool : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    sans = open("DejaVuSans.ttf");
    liberation = open("LiberationSans-Regular.ttf");
    ASSERT_TRUE(sans && liberation);
    tool("glyphCopyTool")->trigger();
    copier = window->findChild<OTFGlyfCopyTool*>();
    ASSERT_NE(copier, nullptr);
    sides(sans, liberation);
    notes();
  }
  void sides(QVYRffFile* source, QVYRffFile* target) {
    ASSERT_GE(selectComboFile(copier->m_source_font_combo, source), 0);
    ASSERT_GE(selectComboFile(copier->m_target_font_combo, target), 0);
    ASSERT_EQ(copier->sourceFile(), source);
    ASSERT_EQ(copier->targetFile(), target);
  }
  // The GID the cell, the scroll bar and the GID edit of a side show, or
  // -1 when they differ.
  static int shown(QVYRffCharWidget* cell, QScrollBar* scroll, QLineEdit* gid) {
    const int g = int(cell->glyphId());
    return scroll->value() == g && gid->text() == QString::number(g) ? g : -1;
  }
  int source() { return shown(copier->m_source_charwidget, copier->m_source_scroll, copier->m_source_gid_edit); }
  int target() { return shown(copier->m_target_charwidget, copier->m_target_scroll, copier->m_target_gid_edit); }

  QVYRffFile* sans = nullptr;
  QVYRffFile* liberation = nullptr;
  OTFGlyfCopyTool* copier = nullptr;
};

TEST_F(GlyphCopyTool, SidesFollowTheirEditsAndTheSupersedeRule) {
  EXPECT_EQ(static_cast<QWidget*>(copier)->windowTitle(), "Quill Glyph Copy Tool");
  EXPECT_EQ(copier->m_source_scroll->maximum(), 6252);
  EXPECT_EQ(copier->m_target_scroll->maximum(), 2619);

  // A GID past the last glyph shows the last one and rewrites the edit.
  typeInto(copier->m_source_gid_edit, "9999");
  EXPECT_EQ(source(), 6252);
  // A mapped code shows its glyph; an unmapped one GID 0 and keeps the code.
  typeInto(copier->m_source_unicode_edit, "C1");
  EXPECT_EQ(source(), 131);
  typeInto(copier->m_source_unicode_edit, "E000");
  EXPECT_EQ(source(), 0);
  EXPECT_EQ(copier->sourceUnicode(), 0xE000u);
  copier->m_source_scroll->setValue(36);
  EXPECT_EQ(source(), 36);
  EXPECT_EQ(copier->sourceUnicode(), 0x41u);

  // Supersede: an unmapped code leaves a target glyph without a code where
  // it is, but moves away from a glyph with a code of its own.
  copier->m_supersede_checkbox->setChecked(true);
  EXPECT_EQ(copier->m_copy_button->text(), "Supersede Target Glyph by Source Glyph");
  EXPECT_EQ(copier->m_target_gid_label->text(), "Target Glyph Index (GID):");
  typeInto(copier->m_target_gid_edit, "2330");
  EXPECT_EQ(target(), 2330);
  EXPECT_EQ(copier->targetUnicode(), 0u);
  typeInto(copier->m_target_unicode_edit, "E000");
  EXPECT_EQ(target(), 2330);
  EXPECT_EQ(copier->targetUnicode(), 0xE000u);
  // Append mode looks the code up again: GID 0, the code kept.
  copier->m_supersede_checkbox->setChecked(false);
  EXPECT_EQ(copier->m_copy_button->text(), "Append Source Glyph to Target Font");
  EXPECT_EQ(copier->m_target_gid_label->text(), "Glyph Index (GID) Selector:");
  EXPECT_EQ(target(), 0);
  EXPECT_EQ(copier->targetUnicode(), 0xE000u);
  copier->m_supersede_checkbox->setChecked(true);
  copier->m_target_scroll->setValue(36);
  typeInto(copier->m_target_unicode_edit, "E000");
  EXPECT_EQ(target(), 0);

  // Each side has its own Unicode type: the source's follows its font, the
  // target takes 32-bit codes on every font, since the copy maps them.
  EXPECT_EQ(validated(copier->m_source_unicode_edit, "1F600"), QValidator::Acceptable);
  sides(liberation, sans);
  EXPECT_NE(validated(copier->m_source_unicode_edit, "1F600"), QValidator::Acceptable);
  EXPECT_EQ(validated(copier->m_target_unicode_edit, "1F600"), QValidator::Acceptable);
  sides(liberation, liberation);
  EXPECT_EQ(validated(copier->m_target_unicode_edit, "1F600"), QValidator::Acceptable);
  typeInto(copier->m_target_unicode_edit, "1F600");
  EXPECT_EQ(copier->targetUnicode(), 0x1F600u);

  sides(sans, liberation);
  copier->m_source_scroll->setValue(131);
  copier->m_target_scroll->setValue(36);
  copier->resize(760, 520);
  QApplication::processEvents();
  const QString out = QString::fromStdString(quilltest::outputDir());
  EXPECT_TRUE(copier->grab().save(out + "/OTFGlyfCopyTool_DejaVuSans_LiberationSans.png"));
}

TEST_F(GlyphCopyTool, ApplyAppendsAsksToSaveAndReportsFailures) {
  hinting_install();
  quilltest::ScriptedPrompt prompt;
  typeInto(copier->m_source_unicode_edit, "C1");
  ASSERT_EQ(source(), 131);
  typeInto(copier->m_target_unicode_edit, "E000");
  const QString question = "Save changes to file \"" + liberation->filePath() + "\"?";

  // Yes saves the target: the composite and its two components follow the
  // font's last glyph, and the target side shows the new last glyph.
  prompt.answer = QMessageBox::Yes;
  copier->m_copy_button->click();
  EXPECT_EQ(prompt.asked, QStringList({question}));
  EXPECT_FALSE(liberation->isChanged());
  EXPECT_EQ(copier->m_target_scroll->maximum(), 2622);
  EXPECT_EQ(target(), 2622);
  int code = -1;
  const std::string read = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\no = f.getGlyphOrder()\n"
      "g = f['glyf'][o[2622]]\n"
      "print(len(o), g.isComposite(), ' '.join(o.index(c.glyphName) and str(o.index(c.glyphName)) for c in "
      "g.components), o.index(f.getBestCmap()[0xE000]))",
      {liberation->filePath().toStdString()}, &code);
  EXPECT_EQ(code, 0) << read;
  EXPECT_EQ(read, "2623 True 2620 2621 2622\n");

  // No keeps the edit and warns that the cells draw from the saved file.
  prompt.asked.clear();
  prompt.answer = QMessageBox::No;
  notes();
  copier->m_copy_button->click();
  const QString warning = "[WARNING] Glyph display may fail because target font has not been saved.";
  EXPECT_EQ(prompt.asked, QStringList({question, warning}));
  EXPECT_TRUE(notes().contains(warning));
  EXPECT_TRUE(liberation->isChanged());
  const int last = otfNumGlyphs(liberation) - 1;
  EXPECT_GT(last, 2622);
  EXPECT_EQ(target(), last);
  liberation->resetChangedFlag();

  // A refused copy says why in a warning box and in the messages.
  app->openAccess = 1;
  QVYRffFile* readOnly = open("DejaVuSansMono.ttf");
  app->openAccess = 0;
  ASSERT_NE(readOnly, nullptr);
  sides(sans, readOnly);
  const int before = otfNumGlyphs(readOnly);
  prompt.asked.clear();
  notes();
  copier->m_copy_button->click();
  const QString failure = "[ERROR] Glyph Copy Tool failure : no write permission for target file node.";
  EXPECT_EQ(prompt.asked, QStringList({failure}));
  EXPECT_TRUE(notes().contains(failure));
  EXPECT_EQ(otfNumGlyphs(readOnly), before);
  EXPECT_FALSE(readOnly->isChanged());
}

TEST_F(GlyphCopyTool, FollowsTheOpenFilesAndTheirGlyphLists) {
  // The next tool opens where the last one was left.
  copier->setGeometry(QRect(50, 60, 720, 660));
  copier->writeSettings();
  copier->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(window->findChild<OTFGlyfCopyTool*>(), nullptr);
  tool("glyphCopyTool")->trigger();
  copier = window->findChild<OTFGlyfCopyTool*>();
  ASSERT_NE(copier, nullptr);
  EXPECT_EQ(copier->geometry(), QRect(50, 60, 720, 660));
  EXPECT_TRUE(vyrSettings().contains("/tool/glyfcopy/geometry"));

  // "same as source font" ties the target to the source, also later on.
  sides(liberation, sans);
  copier->m_same_as_source_checkbox->setChecked(true);
  EXPECT_EQ(copier->targetFile(), liberation);
  EXPECT_FALSE(copier->m_target_font_combo->isEnabled());
  EXPECT_FALSE(copier->m_target_ttc_combo->isEnabled());
  EXPECT_EQ(copier->m_target_scroll->maximum(), 2619);
  selectComboFile(copier->m_source_font_combo, sans);
  EXPECT_EQ(copier->targetFile(), sans);
  EXPECT_EQ(copier->m_target_scroll->maximum(), 6252);
  copier->m_same_as_source_checkbox->setChecked(false);
  EXPECT_TRUE(copier->m_target_font_combo->isEnabled());

  // A glyph appended in the browser reaches the scroll range of either side.
  sides(sans, liberation);
  QVYRffFont* targetFont = QVYRffFont::fontOf(liberation);
  QVYRffFont* sourceFont = QVYRffFont::fontOf(sans);
  ASSERT_TRUE(targetFont && sourceFont);
  ASSERT_TRUE(targetFont->newGlyph(0));
  EXPECT_EQ(copier->m_target_scroll->maximum(), 2620);
  ASSERT_TRUE(sourceFont->newGlyph(0));
  EXPECT_EQ(copier->m_source_scroll->maximum(), 6253);
  sans->resetChangedFlag();
  liberation->resetChangedFlag();

  // Closing a file refills both combos.
  choose(liberation, "/");
  window->fileClose();
  ASSERT_EQ(window->fileNodes().size(), 1);
  EXPECT_EQ(copier->m_source_font_combo->count(), 1);
  EXPECT_EQ(copier->m_target_font_combo->count(), 1);
  EXPECT_EQ(copier->sourceFile(), sans);
  EXPECT_EQ(copier->targetFile(), sans);
  EXPECT_EQ(copier->m_target_scroll->maximum(), 6253);
}

// ---- the glyph selector over widgets of its owner

struct SelectorForm {
  QWidget owner;
  QComboBox* files = new QComboBox(&owner);
  QComboBox* fonts = new QComboBox(&owner);
  QPushButton* openButton = new QPushButton(&owner);
  QVYRffCharWidget* cell = new QVYRffCharWidget(&owner);
  QScrollBar* scroll = new QScrollBar(&owner);
  QLineEdit* gid = new QLineEdit(&owner);
  QLineEdit* code = new QLineEdit(&owner);
  QLabel* gidLabel = new QLabel(&owner);
  QLabel* codeLabel = new QLabel(&owner);
  QVYRffCharSelector* selector =
      new QVYRffCharSelector(&owner, files, fonts, openButton, cell, scroll, gid, code, gidLabel, codeLabel);
};

TEST_F(MainWindow, CharSelectorKeepsItsWidgetsInStep) {
  QVYRffFile* sans = open("DejaVuSans.ttf");
  QVYRffFile* liberation = open("LiberationSans-Regular.ttf");
  ASSERT_TRUE(sans && liberation);
  SelectorForm f;
  QSignalSpy picks(f.selector, &QVYRffCharSelector::selChanged);
  // The first file, font 0, glyph index 0.
  ASSERT_EQ(f.files->count(), 2);
  EXPECT_EQ(f.files->currentIndex(), 0);
  QVYRffFile* first = comboFileNode(f.files);
  EXPECT_EQ(f.cell->fontFile(), first);
  EXPECT_EQ(f.cell->glyphId(), 0u);
  EXPECT_EQ(f.scroll->value(), 0);
  EXPECT_EQ(f.gid->text(), "0");
  EXPECT_EQ(f.cell->zoomIndex(), 10);

  // A typed code moves the scroll bar and the GID edit with one pick.
  typeInto(f.code, "0x41");
  EXPECT_EQ(f.cell->glyphId(), 36u);
  EXPECT_EQ(f.scroll->value(), 36);
  EXPECT_EQ(f.gid->text(), "36");
  EXPECT_EQ(picks.count(), 1);
  f.selector->setGid(36);
  EXPECT_EQ(picks.count(), 1);
  // An unmapped code stays on glyph 0 and keeps the code.
  typeInto(f.code, "0xE000");
  EXPECT_EQ(f.cell->glyphId(), 0u);
  EXPECT_EQ(f.code->text(), f.selector->codeType()->longText(0xE000));
  EXPECT_EQ(picks.count(), 2);

  // Codes of a 'cmap' subtable are hexadecimal, 16-bit for code width 2.
  for (QVYRffFile* file : {sans, liberation}) {
    selectComboFile(f.files, file);
    EXPECT_EQ(f.selector->codeType()->mode(), QVYRValidator::Hexadecimal);
    EXPECT_EQ(f.selector->codeType()->type(), file == sans ? QVYRValidator::ULong : QVYRValidator::UShort);
    EXPECT_GT(f.selector->codeCount(), 0);
    EXPECT_FALSE(f.code->isHidden());
  }

  // A font switch in a collection keeps the typed code, else the GID.
  QVYRffFile* cjk = open("NotoSansCJK-Regular.ttc");
  ASSERT_NE(cjk, nullptr);
  ASSERT_EQ(f.files->count(), 3);
  selectComboFile(f.files, cjk);
  ASSERT_GT(f.fonts->count(), 1);
  typeInto(f.code, "0x4E73");
  EXPECT_EQ(f.cell->glyphId(), 9632u);
  f.fonts->setCurrentIndex(1);
  EXPECT_EQ(f.cell->fontIndex(), 1u);
  EXPECT_EQ(f.cell->glyphId(), 62074u);
  EXPECT_EQ(f.code->text(), f.selector->codeType()->longText(0x4E73));
  f.fonts->setCurrentIndex(0);
  f.code->clear();
  f.selector->setGid(858);
  EXPECT_TRUE(f.code->text().isEmpty());
  f.fonts->setCurrentIndex(1);
  EXPECT_EQ(f.cell->glyphId(), 858u);
  EXPECT_EQ(f.scroll->value(), 858);

  // Closing the current file rebinds the widgets to the file then current.
  choose(cjk, "/");
  window->fileClose();
  ASSERT_EQ(f.files->count(), 2);
  QVYRffFile* now = comboFileNode(f.files);
  ASSERT_TRUE(now == sans || now == liberation);
  EXPECT_EQ(f.cell->fontFile(), now);
  EXPECT_EQ(f.cell->fontIndex(), 0u);
  EXPECT_TRUE(f.fonts->isHidden());
  EXPECT_EQ(f.scroll->maximum(), otfNumGlyphs(now) - 1);
}

}  // namespace mainwindow_glyphcopy_test
