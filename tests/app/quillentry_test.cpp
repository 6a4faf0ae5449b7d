// The program's run in-process: the FreeType failure, the start-up sequence
// with its command line, the exit statistics, and a whole session that opens
// a font from the command line, edits head.fontRevision in the struct editor
// and saves it, checked with fontTools, and the preferences pages reached from
// the File menu, whose autohint-on-save tick lasts until the next start.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QSettings>
#include <QSplashScreen>
#include <QTableWidget>

#include <set>
#include <string>
#include <vector>

#include "app/appsettings.h"
#include "app/browserwidget.h"
#include "app/editortree.h"
#include "app/quillapplication.h"
#include "app/quillentry.h"
#include "app/quillmainwindow.h"
#include "app/quillprefs.h"
#include "glypheditor/autohintsetup.h"
#include "glypheditor/charsetup.h"
#include "nodes/lineedit.h"
#include "app/treeitem.h"
#include "dictionary/otfnodedict.h"
#include "outline/hintkernel.h"
#include "hinting/truetype/hintlists.h"
#include "document/glyphservices.h"
#include "document/mainnode.h"
#include "nodes/autohintparams.h"
#include "nodes/file.h"
#include "nodes/messenger.h"
#include "nodes/node.h"
#include "nodes/settings.h"
#include "tests/nodes/apptesting.h"
#include "tests/support/testsupport.h"

namespace quillentry_test {

namespace {

// A C stream read back as text.
std::string streamText(const quilltest::StreamCapture& capture) { return capture.text(); }

// An argument vector the toolkit may rewrite, kept alive for the run.
class Arguments {
 public:
  // The pointers refer to the characters of the strings in texts, so texts must not change after
  // this and the object must not be copied, or the pointers would refer to the wrong strings.
  explicit Arguments(const std::vector<std::string>& args) : texts(args) {
    for (std::string& t : texts) pointers.push_back(t.data());
    // By C convention argv ends with a null pointer, which count leaves out.
    pointers.push_back(nullptr);
    count = int(texts.size());
  }
  // Not const, because QApplication removes the options it understands from the argument list and
  // lowers the count it was given.
  int count = 0;
  char** argv() { return pointers.data(); }

 private:
  std::vector<std::string> texts;
  std::vector<char*> pointers;
};

// The tests write to the font, so they work on a copy. The permissions are set because the copy
// takes over those of the source, which may be read-only.
QString copyFont(const quilltest::TempDir& dir, const char* name) {
  const QString target = QString::fromStdString(dir.file(name));
  QFile::copy(QString::fromStdString(quilltest::requireFont(name)), target);
  QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

// Gives an empty list when there is no messenger, so callers that rely on a message being absent
// should check the messenger separately.
QStringList messengerLines(QuillApplication& app) {
  return app.messenger() ? app.messenger()->m_logview->lines() : QStringList();
}

// Null both when the file has no selector and when the selector shows something other than a tree.
QVYRffEditorTreeWidget* selectorTree(QVYRffBrowserWidget* widget, QVYRffFile* file) {
  QVYRffEditor* selector = widget->selectorOf(file);
  return selector ? qobject_cast<QVYRffEditorTreeWidget*>(selector->widget()) : nullptr;
}

// Column 1 holds the field names and column 2 their values. Rows without a name item are skipped,
// and the first match wins; -1 means there is none.
int rowNamed(QTableWidget* table, const QString& name) {
  for (int r = 0; r < table->rowCount(); ++r)
    if (table->item(r, 1) && table->item(r, 1)->text() == name) return r;
  return -1;
}

// No application is made here: quillMain creates and destroys its own in each run. The fixture
// just keeps the settings of the tests apart from those of the user.
class Entry : public ::testing::Test {
 protected:
  void SetUp() override { quilltest::isolateSettings(); }
  quilltest::TempDir dir;
};

TEST_F(Entry, FreeTypeFailureEndsTheRunBeforeAnythingIsMade) {
  quilltest::StreamCapture out, err;
  bool ran = false;
  QuillEntryHooks hooks;
  // Stands in for the initialisation of FreeType. Any result other than zero is an error in that
  // library, so returning 1 is enough to make the start fail.
  hooks.initFreeType = [](FT_Library* library) -> FT_Error {
    *library = nullptr;
    return 1;
  };
  hooks.runLoop = [&](QuillApplication&) {
    ran = true;
    return 0;
  };
  hooks.outStream = out.stream();
  hooks.errStream = err.stream();
  Arguments args({"quill"});
  // The exit code is 1, the message goes to the output stream, and the error stream stays empty,
  // so the closing statistics are not printed on this path.
  EXPECT_EQ(quillMain(args.count, args.argv(), hooks), 1);
  EXPECT_EQ(streamText(out), "[ERROR] Unable to load the FreeType library.\n");
  EXPECT_EQ(streamText(err), "");
  EXPECT_FALSE(ran);
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST_F(Entry, WithoutArgumentsTheWindowOpensEmptyAndQuietly) {
  quilltest::StreamCapture out, err;
  QuillEntryHooks hooks;
  hooks.outStream = out.stream();
  hooks.errStream = err.stream();
  // The hint kernel is global and may still be set from an earlier run in this process. Clearing
  // it proves that the start-up installs the routines checked below.
  set_hint_kernel(nullptr);
  // Called in place of the event loop once the start-up is done. What it returns becomes the exit
  // code of quillMain, so checks on the running program belong in here.
  hooks.runLoop = [](QuillApplication& app) {
    EXPECT_TRUE(app.mainWindow() && app.mainWindow()->isVisible());
    EXPECT_TRUE(app.fileNodes().isEmpty());
    // The hinting routines are in place, so an edited glyph can be encoded.
    EXPECT_NE(hint_kernel().ttglyfencode, nullptr);
    EXPECT_NE(hint_kernel().reinstr, nullptr);
    EXPECT_EQ(hint_kernel().qqhintprepare, &qqhintprepare);
    const QStringList lines = messengerLines(app);
    EXPECT_FALSE(lines.join('\n').contains("[ERROR]")) << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.join('\n').contains("[WARNING]")) << lines.join('\n').toStdString();
    return 0;
  };
  Arguments args({"quill"});
  EXPECT_EQ(quillMain(args.count, args.argv(), hooks), 0);
  EXPECT_TRUE(streamText(err).find("*** total of nodes left = ") != std::string::npos);
  // The dictionary went with the application; nodes fall back to their own texts.
  EXPECT_EQ(QVYRff::nodeDictionary, nullptr);
}

// Prepares settings and files first, then starts the program with a toolkit option, an unsupported
// file and two fonts, and checks the state of the finished start-up from inside the loop hook.
TEST_F(Entry, StartUpOpensTheCommandLineAndResetsAutohintOnSave) {
  // A stored autohinting record with "autohint on save" and other bits set.
  QCoreApplication::setOrganizationName("VYR++");
  // Both names can be set before an application exists. They pick the settings store, so they must
  // equal those the program sets itself, which the loop hook checks, or the record below would be
  // written where the program does not look.
  QCoreApplication::setApplicationName("PXM Rediv");
  {
    QVYRAutohintingParameters stored(1000);
    // The bits add up to 0x1D. The start has to clear 0x10 and keep the rest, which leaves 0x0D.
    stored.setFlags(0x10 | 0x08 | 0x04 | 0x01);
    // A value next to the flags, to show that the reset does not overwrite the rest of the record.
    stored.setStemTolerance(17);
    // The last argument gives the direction: true writes the record to the settings, false, as
    // used further down, reads it back.
    syncAutohintingParameters(vyrSettings(), autohintSettingsGroup, &stored, true);
    vyrSettings().close();
  }
  const QString sans = copyFont(dir, "DejaVuSans.ttf");
  const QString serif = copyFont(dir, "DejaVuSerif.ttf");
  const QString notes = QString::fromStdString(dir.file("notes.txt"));
  quilltest::writeFile(notes.toStdString(), {'x'});

  quilltest::StreamCapture out, err;
  QuillEntryHooks hooks;
  hooks.outStream = out.stream();
  hooks.errStream = err.stream();
  // Filled in at the end of the loop hook; -1 remains if the hook does not get that far.
  int nodesAtEnd = -1;
  bool ran = false;
  hooks.runLoop = [&](QuillApplication& app) {
    ran = true;
    EXPECT_EQ(app.internalName(), "quill");
    EXPECT_EQ(QCoreApplication::applicationName(), "PXM Rediv");
    EXPECT_EQ(QCoreApplication::organizationName(), "VYR++");
    EXPECT_EQ(app.version(), "1.000");
    EXPECT_EQ(app.versionSuffix(), "");
    EXPECT_EQ(app.versionNote(), "");
    EXPECT_EQ(app.messageStream(), stdout);

    auto* window = qobject_cast<QuillMainWindow*>(app.mainWindow());
    EXPECT_NE(window, nullptr);
    // The ASSERT macros return without a value and so cannot be used in a lambda that returns int.
    // Expectations followed by an early return take their place, and the 0 returned also fails the
    // check for 7 below.
    if (!window) return 0;
    EXPECT_EQ(window->objectName(), "QuillMainWindow");
    EXPECT_TRUE(window->isVisible());
    // File Open as the viewers' buttons reach it.
    EXPECT_TRUE(app.openAction() && app.openAction()->text() == "&Open..." && app.openAction()->isEnabled());
    // The Messages window is made, not shown, and closing it ends nothing.
    EXPECT_NE(app.messenger(), nullptr);
    if (!app.messenger()) return 0;
    EXPECT_FALSE(app.messenger()->isVisible());
    // Qt ends the program when the last window with this attribute closes, so the messenger must
    // not carry it.
    EXPECT_FALSE(app.messenger()->testAttribute(Qt::WA_QuitOnClose));

    auto* dictionary = dynamic_cast<QVYRffOTFNodeDict*>(QVYRff::nodeDictionary);
    EXPECT_NE(dictionary, nullptr);
    if (dictionary) {
      // As a child of the application the dictionary is deleted together with it.
      EXPECT_EQ(dictionary->parent(), &app);
    }

    // The toolkit took "-style fusion"; the unsupported path is reported and
    // the paths after it still open.
    EXPECT_EQ(QApplication::style()->name(), "fusion");
    const QList<QVYRffFile*> files = app.fileNodes();
    EXPECT_EQ(files.size(), 2);
    if (files.size() == 2) {
      // The files appear in command line order.
      EXPECT_EQ(files[0]->filePath(), sans);
      EXPECT_EQ(files[1]->filePath(), serif);
    }
    const QString log = messengerLines(app).join('\n');
    EXPECT_TRUE(log.contains(QString("[ERROR] Format of file \"%1\" not supported.").arg(notes))) << log.toStdString();
    EXPECT_FALSE(log.contains("Unable to load internal translation")) << log.toStdString();
    EXPECT_FALSE(log.contains("fusion")) << log.toStdString();
    EXPECT_FALSE(log.contains("style")) << log.toStdString();

    QVYRAutohintingParameters now(1000);
    syncAutohintingParameters(vyrSettings(), autohintSettingsGroup, &now, false);
    // The 0x1D stored before the start without 0x10, that is 0x0D.
    EXPECT_EQ(now.flags(), 0x08u | 0x04u | 0x01u);
    EXPECT_EQ(now.stemTolerance(), 17);

    // The splash shows the embedded picture.
    QSplashScreen* splash = nullptr;
    // The splash is looked for among the top-level widgets, the list Qt keeps of all windows.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* s = qobject_cast<QSplashScreen*>(w)) splash = s;
    EXPECT_NE(splash, nullptr);
    if (splash) {
      EXPECT_TRUE(splash->isVisible());
      EXPECT_FALSE(splash->pixmap().isNull());
    }

    // The documents render through the program's FreeType instance; the
    // face stays open until the program ends.
    if (!files.isEmpty()) {
      QVYRffOTFMainNode* font = otfMainNode(files[0], 0);
      EXPECT_NE(font, nullptr);
      if (font) {
        EXPECT_NE(font->glyphServices()->ftFace(), nullptr);
      }
    }
    // Taken as the last step, so that it can be compared with the count printed when the program
    // ends.
    nodesAtEnd = QVYRffNode::nodesAlive();
    // An arbitrary value other than 0 and 1, so it cannot be confused with a normal end or the
    // FreeType failure.
    return 7;
  };
  // The unsupported file stands before the fonts, so that a start which gave up at the first bad
  // path would open neither of them.
  Arguments args({"quill", "-style", "fusion", notes.toStdString(), sans.toStdString(), serif.toStdString()});
  EXPECT_EQ(quillMain(args.count, args.argv(), hooks), 7);
  EXPECT_TRUE(ran);
  EXPECT_EQ(QCoreApplication::instance(), nullptr);

  // The statistics block, counted while the files were still open.
  const QString stats = QString::fromStdString(streamText(err));
  // The pattern is anchored at both ends, so the error stream must hold this block and nothing
  // else. Any extra output there makes the test fail.
  static const QRegularExpression format(
      "^\\*\\*\\* total of findNode\\(\\) calls = (\\d+) \\*\\*\\*\\n"
      "\\*\\*\\* total of checkpath\\(\\) calls = (\\d+) \\*\\*\\*\\n"
      "\\*\\*\\* total of validate\\(\\) calls = (\\d+) \\*\\*\\*\\n"
      "\\*\\*\\* total of new nodes = (\\d+)\\n"
      "\\*\\*\\* total of nodes left = (-?\\d+) \\*\\*\\*\\n"
      "\\*\\*\\* max number of nodes = (\\d+) \\*\\*\\*\\n$");
  const QRegularExpressionMatch m = format.match(stats);
  ASSERT_TRUE(m.hasMatch()) << stats.toStdString();
  EXPECT_GT(m.captured(1).toUInt(), 0u);
  // Group 5 is the number of nodes left. It equals the count taken in the loop, so no node was
  // freed between the two.
  EXPECT_EQ(m.captured(5).toInt(), nodesAtEnd);
  EXPECT_GT(m.captured(5).toInt(), 0);
  // The peak cannot be lower than what is left at the end, and, by the next check, not higher than
  // the number of nodes ever made.
  EXPECT_GE(m.captured(6).toInt(), m.captured(5).toInt());
  EXPECT_GE(m.captured(4).toInt(), m.captured(6).toInt());
  EXPECT_EQ(streamText(out), "");
}

// Plays a user's session from the command line to the saved file. fontTools reads the font before
// and after, so the expected tables and the final result do not depend on the program's own
// reader.
TEST_F(Entry, SessionEditsFontRevisionAndSavesTheFont) {
  const QString sans = copyFont(dir, "DejaVuSans.ttf");
  int rc = -1;
  const std::string tagText = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nprint('|'.join(sorted(TTFont(sys.argv[1]).reader.keys())))",
      {sans.toStdString()}, &rc);
  ASSERT_EQ(rc, 0);
  // Drops the newline that print adds before the list is split.
  QStringList tags = QString::fromStdString(tagText).chopped(1).split('|');
  // A path cannot hold "/": the node of 'OS/2' is "OS2".
  tags.replaceInStrings("OS/2", "OS2");
  // Guards against an empty or cut list, with which the loop over the tables would prove little.
  ASSERT_GT(tags.size(), 5);

  QuillEntryHooks hooks;
  hooks.runLoop = [&](QuillApplication& app) {
    auto* window = qobject_cast<QuillMainWindow*>(app.mainWindow());
    EXPECT_NE(window, nullptr);
    if (!window || app.fileNodes().size() != 1) {
      ADD_FAILURE() << "the font from the command line is not open";
      return 1;
    }
    window->resize(1000, 700);
    QVYRffFile* file = app.fileNodes()[0];
    QVYRffBrowserWidget* widget = window->browser()->browserWidget();

    // The selector tree lists every table of the font.
    QVYRffEditorTreeWidget* tree = selectorTree(widget, file);
    EXPECT_NE(tree, nullptr);
    if (!tree) return 1;
    for (const QString& tag : tags)
      EXPECT_NE(tree->findItem(("/OTF/" + tag).toUtf8()), nullptr) << tag.toStdString();

    // The browser shows nodes as tables (the struct editor); choosing head
    // in the tree opens it there. When the table node shows its record as
    // one row, the user goes on to the record.
    auto choose = [&](const QByteArray& path) -> QTableWidget* {
      QVYRffTWItem* item = tree->findItem(path);
      if (!item) return nullptr;
      // Clears the old selection, so that the chosen item is the single one selected and the
      // browser follows it.
      tree->clearSelection();
      item->setSelected(true);
      QVYRffEditor* editor = widget->browserEditor();
      // If the browser did not move to the chosen path, null is returned, so a stale table of
      // another node cannot be edited by mistake.
      if (!editor || editor->nodePath() != path) return nullptr;
      EXPECT_EQ(editor->editType(), 1);
      QWidget* shown = editor->widget();
      auto* table = qobject_cast<QTableWidget*>(shown);
      // The widget may be the table itself or a container with the table inside; both give the
      // table, and a missing widget gives null.
      return table || !shown ? table : shown->findChild<QTableWidget*>();
    };
    // Set before the first choice, which expects an editor of type 1.
    widget->setEditType(1);
    QTableWidget* table = choose("/OTF/head");
    EXPECT_NE(table, nullptr);
    if (!table) return 1;
    if (rowNamed(table, "fontRevision") < 0 && rowNamed(table, "Struct") >= 0) {
      // Opens the branch, so that the record below can be chosen like any other item.
      tree->findItem("/OTF/head")->setExpanded(true);
      table = choose("/OTF/head/Struct");
      EXPECT_NE(table, nullptr);
      if (!table) return 1;
    }
    const int row = rowNamed(table, "fontRevision");
    EXPECT_GE(row, 0);
    if (row < 0) return 1;

    // The user types the new revision into the cell.
    table->item(row, 2)->setText("2.500");
    EXPECT_EQ(file->valueText("/OTF/head/Struct/fontRevision"), "2.500");
    EXPECT_TRUE(file->isChanged());

    // Lets pending layout and paint events run, so that the picture shows the window after the
    // edit.
    QApplication::processEvents();
    const QImage grab = window->grab().toImage();
    grab.save(QString::fromStdString(quilltest::outputDir() + "/main_window_head.png"));
    std::set<QRgb> colours;
    // Sampling each seventh pixel in both directions is enough to tell a drawn window from a blank
    // one: an image of 1000 by 700 gives 143 by 100 samples.
    for (int y = 0; y < grab.height(); y += 7)
      for (int x = 0; x < grab.width(); x += 7) colours.insert(grab.pixel(x, y));
    EXPECT_GT(colours.size(), 3u);

    // File Save through the menu action.
    widget->selectorOf(file)->setFocus();
    // Brings the actions up to date after the focus moved to the file's selector, before the state
    // of Save is read.
    window->enableDisableActions();
    QAction* save = window->action("save");
    EXPECT_NE(save, nullptr);
    if (!save) return 1;
    EXPECT_TRUE(save->isEnabled());
    save->trigger();
    // Saving has to reset the mark set by the edit.
    EXPECT_FALSE(file->isChanged());
    return 0;
  };
  Arguments args({"quill", sans.toStdString()});
  EXPECT_EQ(quillMain(args.count, args.argv(), hooks), 0);

  const std::string revision = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nprint(TTFont(sys.argv[1])['head'].fontRevision)",
      {sans.toStdString()}, &rc);
  EXPECT_EQ(rc, 0);
  // The program shows "2.500" while Python prints the number as 2.5, followed by a newline.
  EXPECT_EQ(revision, "2.5\n");
}

// The File menu's Preferences action, as the user finds it in the menu bar.
QAction* preferencesAction(QMainWindow* window) {
  // The texts are compared with their "&", which marks the shortcut letter and is part of an
  // action's text. A changed shortcut would therefore make this return null.
  for (QAction* menu : window->menuBar()->actions())
    if (menu->menu() && menu->text() == "&File")
      for (QAction* action : menu->menu()->actions())
        if (action->text() == "Pre&ferences") return action;
  return nullptr;
}

// Grabs the dialog showing the page of that tree item into the test output.
QImage grabPage(QuillPreferencesDialog* dialog, const QString& item, const char* file) {
  // Looks through all levels of the tree. An unknown name gives a null image, which the callers
  // check for.
  const auto found = dialog->m_options_tree->findItems(item, Qt::MatchExactly | Qt::MatchRecursive);
  if (found.isEmpty()) return QImage();
  // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
  // tree. The item has to be visible, which is why the caller expands the tree first.
  QTest::mouseClick(dialog->m_options_tree->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(),
                    dialog->m_options_tree->visualItemRect(found.first()).center());
  QApplication::processEvents();
  const QImage image = dialog->grab().toImage();
  image.save(QString::fromStdString(quilltest::outputDir()) + "/" + file);
  return image;
}

// Runs the program twice on the same settings: the first run ticks the option and accepts the
// dialog, the second checks what the start did to the stored record.
TEST_F(Entry, PreferencesFromTheFileMenuAndAutohintOnSaveUntilTheNextStart) {
  QCoreApplication::setOrganizationName("VYR++");
  QCoreApplication::setApplicationName("PXM Rediv");
  {
    QSettings store;
    // Removes the whole group with the keys below it, so the pages start from their defaults. The
    // block ends the QSettings object, and with it any pending write, before the program starts.
    store.remove("/tool/gedt");
    store.remove("/dialog/pref");
  }
  quilltest::StreamCapture out, err;
  QuillEntryHooks hooks;
  hooks.outStream = out.stream();
  hooks.errStream = err.stream();
  hooks.runLoop = [&](QuillApplication& app) {
    QMainWindow* window = app.mainWindow();
    QAction* preferences = window ? preferencesAction(window) : nullptr;
    EXPECT_NE(preferences, nullptr);
    if (!preferences) return 1;
    quilltest::ScriptedPrompt prompt;
    // The result the prompt reports for the dialog, in line with the click on OK at the end of the
    // callback.
    prompt.dialogResult = QDialog::Accepted;
    bool shown = false;
    prompt.onDialog = [&](QDialog* d) {
      auto* dialog = qobject_cast<QuillPreferencesDialog*>(d);
      EXPECT_NE(dialog, nullptr);
      if (!dialog) return;
      shown = true;
      dialog->resize(900, 560);
      // The scripted prompt hands over the dialog without the test relying on it being visible. It
      // is shown and made active here, so that the simulated clicks meet a window laid out at its
      // real size.
      dialog->show();
      QApplication::setActiveWindow(dialog);
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      dialog->m_options_tree->expandAll();

      const QImage foreground = grabPage(dialog, "Foreground Character", "preferences_foreground_character.png");
      EXPECT_FALSE(foreground.isNull());
      auto* characterPage = qobject_cast<QVYRCharSettingsSetup*>(dialog->m_options_stack->currentWidget());
      EXPECT_NE(characterPage, nullptr);
      if (characterPage) {
        EXPECT_TRUE(characterPage->isVisible());
        EXPECT_EQ(characterPage->showFlags(), 0x86C3AFu);  // the foreground defaults as the page composes them
      }

      const QImage autohinting = grabPage(dialog, "Autohinting", "preferences_autohinting.png");
      EXPECT_FALSE(autohinting.isNull());
      QVYRAutohintingSetup* page = dialog->autohintingPage();
      EXPECT_EQ(dialog->m_options_stack->currentWidget(), page);
      EXPECT_TRUE(page->isVisible());
      EXPECT_EQ(page->m_stemtol_edit->text(), "0.6666666667");
      QCheckBox* onSave = page->m_autohint_all_unhinted_checkbox;
      // A check box reacts on its mark and label, not across its full width, so the click is aimed
      // 8 pixels from the left edge at half height instead of at the centre.
      QTest::mouseClick(onSave, Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(8, onSave->height() / 2));
      EXPECT_TRUE(onSave->isChecked());
      QTest::mouseClick(dialog->m_button_box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    };
    // Returns after the dialog callback has run, so shown and the stored settings can be checked
    // right away.
    preferences->trigger();
    EXPECT_TRUE(shown);
    QVYRAutohintingParameters stored(1000);
    syncAutohintingParameters(vyrSettings(), autohintSettingsGroup, &stored, false);
    // This is 0x10 from the tick plus 0x03, the bits that were already set by default.
    EXPECT_EQ(stored.flags(), 0x13u);
    EXPECT_EQ(vyrSettings().value("/dialog/pref/page").toString(), "Autohinting");
    return 0;
  };
  Arguments args({"quill"});
  EXPECT_EQ(quillMain(args.count, args.argv(), hooks), 0);

  // The next start switches autohinting on save off again and reopens the
  // dialog on the page last shown.
  hooks.runLoop = [&](QuillApplication& app) {
    QVYRAutohintingParameters now(1000);
    syncAutohintingParameters(vyrSettings(), autohintSettingsGroup, &now, false);
    // The 0x13 stored by the first run without 0x10; the two default bits survive.
    EXPECT_EQ(now.flags(), 0x03u);
    quilltest::ScriptedPrompt prompt;
    QString page;
    prompt.onDialog = [&](QDialog* d) {
      auto* dialog = qobject_cast<QuillPreferencesDialog*>(d);
      // Read inside the callback, while the dialog still exists. An empty page afterwards means
      // that no dialog came or that no item was current.
      if (dialog && dialog->m_options_tree->currentItem()) page = dialog->m_options_tree->currentItem()->text(0);
      if (dialog) EXPECT_FALSE(dialog->autohintingPage()->m_autohint_all_unhinted_checkbox->isChecked());
    };
    QAction* preferences = preferencesAction(app.mainWindow());
    EXPECT_NE(preferences, nullptr);
    if (preferences) preferences->trigger();
    EXPECT_EQ(page, "Autohinting");
    return 0;
  };
  // The same arguments, hooks and streams serve the second run; just the loop hook was replaced.
  EXPECT_EQ(quillMain(args.count, args.argv(), hooks), 0);
}

}  // namespace

}  // namespace quillentry_test
