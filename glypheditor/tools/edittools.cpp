// The glyph editor's command, view, transformation and selection tools and
// their docks.
#include "glypheditor/tools/edittools.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "document/glyphfont.h"
#include "glypheditor/editormainwindow.h"
#include "glypheditor/tools/paramtools.h"
#include "glyphmodel/character.h"
#include "glyphmodel/characterscene.h"
#include "glyphmodel/editorview.h"
#include "outline/kxb.h"
#include "outlinemodel/coordinatetransform.h"
#include "nodes/application.h"
#include "nodes/clipboard.h"
#include "nodes/ffdisplay.h"
#include "nodes/file.h"
#include "nodes/prompt.h"
#include "nodes/settings.h"
#include "nodes/matrix.h"
#include "nodes/validator.h"
#include "viewers/glyphtitle.h"
#include "viewers/printlayout.h"
#include "viewers/viewerhelpers.h"
#include "outline/kxbepsimport.h"
#include "outline/kxbexport.h"
#include "outline/kxbsvgimport.h"
#include "outlinemodel/glyphoutline.h"

using glyphtools::fn;

// ---- import dialog --------------------------------------------------------------------------

QVYRCharImportDialog::QVYRCharImportDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setupUi(this);
}

// Runs the dialog modally and turns the answer into a number that importCharacter acts on: 0 when
// the user cancels, which drops the import, 1 to keep the glyph's own metrics, 2 to take those of
// the imported file.
int QVYRCharImportDialog::askMetricsTreatment() {
  QVYRCharImportDialog dialog;
  if (QVYRPrompt::instance().execDialog(&dialog) != QDialog::Accepted) return 0;
  return dialog.m_keep_original_metrics_radio_button->isChecked() ? 1 : 2;
}

// ---- transformation docks -------------------------------------------------------------------

namespace {
// False as soon as one of the nine elements is NaN or infinite. Panels, the drag frame and the
// tools ask this before they store a matrix, so a division by zero or an overflow in a drag does
// not get into the stored transformation.
bool finiteMatrix(const QTransform& m) {
  return std::isfinite(m.m11()) && std::isfinite(m.m12()) && std::isfinite(m.m13()) && std::isfinite(m.m21()) &&
         std::isfinite(m.m22()) && std::isfinite(m.m23()) && std::isfinite(m.dx()) && std::isfinite(m.dy()) &&
         std::isfinite(m.m33());
}

// Element by element: QTransform's own == compares with a tolerance.
bool sameMatrix(const QTransform& a, const QTransform& b) {
  return a.m11() == b.m11() && a.m12() == b.m12() && a.m13() == b.m13() && a.m21() == b.m21() &&
         a.m22() == b.m22() && a.m23() == b.m23() && a.dx() == b.dx() && a.dy() == b.dy() && a.m33() == b.m33();
}

// A panel's content widget over a form.
template <class Form>
void setUpForm(QDockWidget* dock, Form& ui) {
  auto* w = new QVYRGraphicsEditorFunctionWidget(dock);
  ui.setupUi(w);
  dock->setWidget(w);
}

// A plain content widget over a form.
template <class Form>
QWidget* formWidget(QDockWidget* dock, Form& ui) {
  auto* w = new QWidget(dock);
  ui.setupUi(w);
  dock->setWidget(w);
  return w;
}

// The third column stays 0, 0, 1. A point maps to x' = m11*x + m21*y + dx and y' = m12*x + m22*y +
// dy, which is the convention behind the offsets worked out in the rest of the matrix code.
QTransform affine(double m11, double m12, double m21, double m22, double dx, double dy) {
  return QTransform(m11, m12, m21, m22, dx, dy);
}
}  // namespace

QVYRffTransformDockWidget::QVYRffTransformDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags) {
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  validator = new QVYRValidator(this, 19, 1, 4);
  // Ties the binding to the tool to the panel's visibility action: a panel toggled off is cut from
  // the tool, and one toggled on is bound again and loads the tool's present matrix.
  connect(toggleViewAction(), &QAction::toggled, this, &QVYRffTransformDockWidget::connectFunction);
}

double QVYRffTransformDockWidget::valueOf(QLineEdit* edit) const { return validator->toDouble(edit->text()); }

// Releases the former tool before storing the new one, then binds the new one only if the panel is
// switched on. A null function just leaves the panel without a tool, since connectFunction returns
// at once then.
void QVYRffTransformDockWidget::setFunction(QVYRffFuncCharTransform* function) {
  if (tool) connectFunction(false);
  tool = function;
  QAction* toggle = toggleViewAction();
  connectFunction(toggle && toggle->isChecked());
}

void QVYRffTransformDockWidget::connectFunction(bool on) {
  if (!tool) return;
  // Both directions are cut first, whatever the state was, so repeated calls do not stack up
  // connections. It also means that the resets below stay inside the panel: the tool keeps its
  // matrix while the panel goes back to identity.
  disconnect(tool, nullptr, this, nullptr);
  disconnect(this, nullptr, tool, nullptr);
  if (!on) {
    setMatrix(QTransform());
    setExecuteEnabled(false);
    return;
  }
  // The panel takes over the tool's state before the connections are made, so loading it is not
  // sent back to the tool as if the user had typed it.
  setMatrix(tool->currentMatrix());
  enableExecute(tool->executable());
  connect(tool, &QVYRffFuncCharTransform::matrixChanged, this, &QVYRffTransformDockWidget::setMatrix);
  connect(tool, &QVYRGraphicsEditorFunction::executableChanged, this, &QVYRffTransformDockWidget::enableExecute);
  connect(this, &QVYRffTransformDockWidget::matrixChanged, tool, &QVYRffFuncCharTransform::setMatrix);
  // Only the affine tool is wired to the panel's execute signal. Another matrix tool, such as the
  // quick mode tool, would exchange its matrix with the panel but not react to the button.
  if (auto* affineTool = qobject_cast<QVYRffFuncCharAffineTransform*>(tool))
    connect(this, &QVYRffTransformDockWidget::executeFunction, affineTool,
            &QVYRffFuncCharAffineTransform::transformAndReset);
}

// Stores and shows a new matrix and returns true only if it is finite and differs from the present
// one. The false for an equal matrix is what ends the exchange between panel and tool, each of
// which passes on a change it receives.
bool QVYRffTransformDockWidget::changeMatrix(const QTransform& m) {
  if (!finiteMatrix(m) || sameMatrix(m, matrix)) return false;
  matrix = m;
  showMatrix();
  setResetEnabled(!matrix.isIdentity());
  return true;
}

// A change typed here goes to the tool, whose own matrixChanged comes back to this slot; by then
// the matrix is equal, so nothing is emitted a second time.
void QVYRffTransformDockWidget::setMatrix(const QTransform& m) {
  if (changeMatrix(m)) emit matrixChanged(matrix);
}

QVYRffScaleDockWidget::QVYRffScaleDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QVYRffTransformDockWidget(title, parent, flags) {
  // The form has to be built first: the validators, the connections and the final showMatrix all
  // reach into its widgets.
  setUpForm(this, ui);
  editValidator = new QVYRValidator(this, 19, 1, 4);
  for (QLineEdit* e : {ui.m_fx_edit, ui.m_fy_edit, ui.m_dx_edit, ui.m_dy_edit}) e->setValidator(editValidator);
  setResetEnabled(false);
  setExecuteEnabled(false);
  connect(ui.m_fx_edit, &QLineEdit::editingFinished, this, &QVYRffScaleDockWidget::updateFX);
  connect(ui.m_fy_edit, &QLineEdit::editingFinished, this, &QVYRffScaleDockWidget::updateFY);
  connect(ui.m_dx_edit, &QLineEdit::editingFinished, this, &QVYRffScaleDockWidget::updateDX);
  connect(ui.m_dy_edit, &QLineEdit::editingFinished, this, &QVYRffScaleDockWidget::updateDY);
  connect(ui.m_reset_button, &QPushButton::clicked, this, &QVYRffTransformDockWidget::resetMatrix);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRffTransformDockWidget::executeFunction);
  // Fills the fields with the starting matrix. It is called here and not in the base constructor,
  // where the virtual call would not reach this class and the form would not exist yet.
  showMatrix();
}

void QVYRffScaleDockWidget::showMatrix() {
  ui.m_fx_edit->setText(numbers()->doubleText(matrix.m11()));
  ui.m_fy_edit->setText(numbers()->doubleText(matrix.m22()));
  ui.m_dx_edit->setText(numbers()->doubleText(matrix.dx()));
  ui.m_dy_edit->setText(numbers()->doubleText(matrix.dy()));
}

// Changes the x factor, keeps the y factor and lets the tool compute both offsets anew so that the
// centre of the selection stays in place. With the centre at x = 100 a factor of 2 gives dx = 100
// * (1 - 2) = -100. Offsets typed earlier are replaced by this.
void QVYRffScaleDockWidget::updateFX() {
  if (!tool) return;
  const QTransform m = tool->scalingMatrix(valueOf(ui.m_fx_edit), matrix.m22());
  if (!sameMatrix(m, matrix)) setMatrix(m);
}

// The counterpart of updateFX: the x factor is taken from the present matrix and the offsets are
// again derived from the selection's centre.
void QVYRffScaleDockWidget::updateFY() {
  if (!tool) return;
  const QTransform m = tool->scalingMatrix(matrix.m11(), valueOf(ui.m_fy_edit));
  if (!sameMatrix(m, matrix)) setMatrix(m);
}

// Replaces just the x offset and leaves the factors and dy as isScaleTranslation reports them,
// without centring again. An offset is therefore to be typed after the factors, because a new
// factor recomputes both offsets. No tool is needed, since nothing depends on the selection.
void QVYRffScaleDockWidget::updateDX() {
  const double v = valueOf(ui.m_dx_edit);
  double sx = 1, sy = 1, dx = 0, dy = 0;
  if (isScaleTranslation(matrix, &sx, &sy, &dx, &dy) && dx == v) return;
  setMatrix(affine(sx, 0, 0, sy, v, dy));
}

void QVYRffScaleDockWidget::updateDY() {
  const double v = valueOf(ui.m_dy_edit);
  double sx = 1, sy = 1, dx = 0, dy = 0;
  if (isScaleTranslation(matrix, &sx, &sy, &dx, &dy) && dy == v) return;
  setMatrix(affine(sx, 0, 0, sy, dx, v));
}

QVYRffRotateDockWidget::QVYRffRotateDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QVYRffTransformDockWidget(title, parent, flags) {
  setUpForm(this, ui);
  editValidator = new QVYRValidator(this, 19, 1, 4);
  ui.m_angle_edit->setValidator(editValidator);
  setResetEnabled(false);
  setExecuteEnabled(false);
  connect(ui.m_angle_edit, &QLineEdit::editingFinished, this, &QVYRffRotateDockWidget::updateAngle);
  connect(ui.m_reset_button, &QPushButton::clicked, this, &QVYRffTransformDockWidget::resetMatrix);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRffTransformDockWidget::executeFunction);
  showMatrix();
}

// The angle comes out of the matrix in radians and is shown in degrees; the factor is 180 / pi, so
// 0.5236 shows as about 30. The centre is asked for but not shown, as the tool derives it from the
// selection.
void QVYRffRotateDockWidget::showMatrix() {
  double angle = 0, cx = 0, cy = 0;
  isRotation(matrix, &angle, &cx, &cy);
  ui.m_angle_edit->setText(numbers()->doubleText(angle * 57.29577951308232));
}

// The typed value is in degrees, as rotationMatrix expects, and the rotation is placed around the
// present centre of the selection. Without a tool there is no selection to turn about, so nothing
// happens.
void QVYRffRotateDockWidget::updateAngle() {
  if (!tool) return;
  const QTransform m = tool->rotationMatrix(valueOf(ui.m_angle_edit));
  if (!sameMatrix(m, matrix)) setMatrix(m);
}

QVYRffAffineDockWidget::QVYRffAffineDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QVYRffTransformDockWidget(title, parent, flags) {
  setUpForm(this, ui);
  for (QLineEdit* e : {ui.m_m11_edit, ui.m_m21_edit, ui.m_m22_edit, ui.m_m12_edit, ui.m_dx_edit, ui.m_dy_edit})
    e->setValidator(numbers());
  setResetEnabled(false);
  setExecuteEnabled(false);
  connect(ui.m_m11_edit, &QLineEdit::editingFinished, this, &QVYRffAffineDockWidget::updateM11);
  connect(ui.m_m21_edit, &QLineEdit::editingFinished, this, &QVYRffAffineDockWidget::updateM21);
  connect(ui.m_m22_edit, &QLineEdit::editingFinished, this, &QVYRffAffineDockWidget::updateM22);
  connect(ui.m_m12_edit, &QLineEdit::editingFinished, this, &QVYRffAffineDockWidget::updateM12);
  connect(ui.m_dx_edit, &QLineEdit::editingFinished, this, &QVYRffAffineDockWidget::updateDX);
  connect(ui.m_dy_edit, &QLineEdit::editingFinished, this, &QVYRffAffineDockWidget::updateDY);
  connect(ui.m_reset_button, &QPushButton::clicked, this, &QVYRffTransformDockWidget::resetMatrix);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRffTransformDockWidget::executeFunction);
  showMatrix();
}

void QVYRffAffineDockWidget::showMatrix() {
  ui.m_m11_edit->setText(numbers()->doubleText(matrix.m11()));
  ui.m_m12_edit->setText(numbers()->doubleText(matrix.m12()));
  ui.m_m21_edit->setText(numbers()->doubleText(matrix.m21()));
  ui.m_m22_edit->setText(numbers()->doubleText(matrix.m22()));
  ui.m_dx_edit->setText(numbers()->doubleText(matrix.dx()));
  ui.m_dy_edit->setText(numbers()->doubleText(matrix.dy()));
}

// Sets one of the six elements and keeps the other five. The index follows the argument order of
// affine(): m11, m12, m21, m22, dx, dy. Unlike in the scale panel, no offset is adapted, so a new
// factor here scales about the origin of the coordinates. An equal value returns early, so leaving
// a field unchanged has no effect.
void QVYRffAffineDockWidget::updateElement(int element, QLineEdit* edit) {
  double e[6] = {matrix.m11(), matrix.m12(), matrix.m21(), matrix.m22(), matrix.dx(), matrix.dy()};
  const double v = valueOf(edit);
  if (e[element] == v) return;
  e[element] = v;
  setMatrix(affine(e[0], e[1], e[2], e[3], e[4], e[5]));
}

void QVYRffAffineDockWidget::updateM11() { updateElement(0, ui.m_m11_edit); }
// Index 2, because m12 comes before m21 in the element order; the fields of the form are listed in
// another order than the array.
void QVYRffAffineDockWidget::updateM21() { updateElement(2, ui.m_m21_edit); }
void QVYRffAffineDockWidget::updateM22() { updateElement(3, ui.m_m22_edit); }
void QVYRffAffineDockWidget::updateM12() { updateElement(1, ui.m_m12_edit); }
void QVYRffAffineDockWidget::updateDX() { updateElement(4, ui.m_dx_edit); }
void QVYRffAffineDockWidget::updateDY() { updateElement(5, ui.m_dy_edit); }

// ---- mirror dock ----------------------------------------------------------------------------

QVYRffMirrorDockWidget::QVYRffMirrorDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags) {
  formWidget(this, ui);
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  for (QRadioButton* r : {ui.m_left_right_radio, ui.m_top_bottom_radio, ui.m_topleft_bottomright_radio})
    connect(r, &QRadioButton::toggled, this, &QVYRffMirrorDockWidget::tellAxisDirection);
  connect(ui.m_exec_button, &QPushButton::clicked, this, &QVYRffMirrorDockWidget::execButtonClicked);
}

// The numbers are those the mirror tool works with: 1 turns x round, 2 turns y round, 3 does both.
// 0 means that no button is checked.
long QVYRffMirrorDockWidget::axisDirection() const {
  if (ui.m_left_right_radio->isChecked()) return 1;
  if (ui.m_top_bottom_radio->isChecked()) return 2;
  if (ui.m_topleft_bottomright_radio->isChecked()) return 3;
  return 0;
}

// The early return ends the exchange with the tool, which reports its axis back after taking one
// from here. A value other than 1 to 3 leaves the buttons as they are, since the code checks
// buttons but does not clear them.
void QVYRffMirrorDockWidget::setMirrorAxis(long axis) {
  if (axis == axisDirection()) return;
  if (axis == 1) ui.m_left_right_radio->setChecked(true);
  if (axis == 2) ui.m_top_bottom_radio->setChecked(true);
  if (axis == 3) ui.m_topleft_bottomright_radio->setChecked(true);
}

namespace {

// Bit 0x800000 is part of every word a dock composes.
constexpr unsigned kAlwaysShown = 0x800000;

// A metric box hidden for want of its metrics stays unchecked and adds
// nothing to the word.
int composeFlags(const QList<CharShowFlagBox>& boxes) {
  // Starts from the fixed bit and adds the set bits of the checked boxes: image and outline
  // together give 0x800000 | 0x60001 | 0x2 = 0x860003. isHidden() asks whether the box itself was
  // hidden, so boxes of a closed dock still count, which isVisible() would not allow.
  unsigned word = kAlwaysShown;
  for (const CharShowFlagBox& b : boxes)
    if (!b.box->isHidden() && b.box->isChecked()) word |= b.set;
  return int(word);
}

void showFlags(const QList<CharShowFlagBox>& boxes, int word) {
  // A box shows checked if at least one of its test bits is in the word, and these can differ from
  // the bits it sets. The font box tests 0xC070 but sets 0xC0A0: a word with 0x10 alone checks it,
  // and composing the word again then yields 0x80C0A0. A hidden box is unchecked whatever the word
  // says.
  for (const CharShowFlagBox& b : boxes) b.box->setChecked(!b.box->isHidden() && (unsigned(word) & b.test) != 0);
}

// The file kind of the item's font file, 0 without one.
int fileKindOf(QVYRffCharacterItem* item) {
  // Safe to call with a null item or an item without a file; both give 0, which is then handed to
  // the caption setup as the file kind.
  QVYRffFile* file = item ? item->fontFile() : nullptr;
  return file ? file->fileType() : 0;
}

}  // namespace

QVYRffBkgCharSetupDockWidget::QVYRffBkgCharSetupDockWidget(const QString& title, QWidget* parent,
                                                           Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags) {
  auto* inner = new QWidget(this, flags);
  setWidget(inner);
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  ui.setupUi(inner);
  // Each entry holds the box, the bits it adds and the bits that show it checked. Composing and
  // showing the word both walk this one list, so a new box needs an entry here and nothing else in
  // those two functions.
  boxes = {{ui.m_image_checkbox, 0x60001, 0x1},     {ui.m_outline_checkbox, 0x2, 0x2},
           {ui.m_points_checkbox, 0x4, 0x4},        {ui.m_numbers_checkbox, 0x8, 0x8},
           {ui.m_fontbox_checkbox, 0xC0A0, 0xC070}, {ui.m_adsc_checkbox, 0x300, 0x300},
           {ui.m_typoadsc_checkbox, 0xC00, 0xC00},  {ui.m_winadsc_checkbox, 0x3000, 0x3000}};
  // The place in this list is the position number that the background tool stores and switches on,
  // so the order must not change without the switch in applyPosition.
  radios = {ui.m_lsb_radio, ui.m_rsb_radio, ui.m_xmin_radio, ui.m_xmax_radio, ui.m_xcenter_radio};
  // Connected after the form is set up and the lists are filled, because the slots read both
  // lists.
  for (const CharShowFlagBox& b : boxes)
    connect(b.box, &QCheckBox::toggled, this, &QVYRffBkgCharSetupDockWidget::tellShowflags);
  for (QRadioButton* r : radios) connect(r, &QRadioButton::toggled, this, &QVYRffBkgCharSetupDockWidget::tellPosition);
}

int QVYRffBkgCharSetupDockWidget::position() const {
  // The search starts at 1: index 0, the left side bearings, is also the answer when no button is
  // checked, so the result is a valid position in either case.
  for (int i = 1; i < radios.size(); ++i)
    if (radios[i]->isChecked()) return i;
  return 0;
}

int QVYRffBkgCharSetupDockWidget::showflags() const { return composeFlags(boxes); }

void QVYRffBkgCharSetupDockWidget::tellShowflags() { emit showflagsChanged(showflags()); }

// Checking several boxes would send one signal for each box that changes. The dock's own signals
// are held back meanwhile and one signal with the final word follows. As a composed word contains
// 0x800000, a word without that bit, such as 0, does not pass as equal and clears the boxes.
void QVYRffBkgCharSetupDockWidget::setShowflags(int flags) {
  if (flags == showflags()) return;
  const bool blocked = blockSignals(true);
  showFlags(boxes, flags);
  blockSignals(blocked);
  // The word is read back from the boxes instead of passing on the argument, so listeners get what
  // the dock really shows, with hidden boxes left out and the fixed bit added.
  emit showflagsChanged(showflags());
}

// The captions are settled before the flags, because showing and composing the word depend on
// which boxes are hidden at that moment. Without an item the word is 0 and the boxes end up
// unchecked.
void QVYRffBkgCharSetupDockWidget::setShowflags(QVYRffCharacterItem* item) {
  const bool blocked = blockSignals(true);
  setFontMetricCaptions(ui.m_adsc_checkbox, ui.m_typoadsc_checkbox, ui.m_winadsc_checkbox, fileKindOf(item));
  blockSignals(blocked);
  setShowflags(item ? int(item->showFlags()) : 0);
}

// A change of radio button toggles two of them, the old one off and the new one on. Reacting to
// the checked one alone gives one signal per change, sent when position() already has its new
// value.
void QVYRffBkgCharSetupDockWidget::tellPosition(bool checked) {
  if (checked) emit positionChanged(position());
}

// An equal position returns silently, which ends the exchange with the background tool. A position
// outside the list leaves the buttons alone, yet the position in force is still reported, so the
// sender learns what applies.
void QVYRffBkgCharSetupDockWidget::setPosition(int p) {
  if (p == position()) return;
  const bool blocked = blockSignals(true);
  if (p >= 0 && p < radios.size()) radios[p]->setChecked(true);
  blockSignals(blocked);
  emit positionChanged(position());
}

QVYRffFrgCharSetupDockWidget::QVYRffFrgCharSetupDockWidget(const QString& title, QWidget* parent,
                                                           Qt::WindowFlags flags)
    : QVYRGraphicsEditorDockWidgetBase(title, parent, flags) {
  auto* inner = new QWidget(this, flags);
  setWidget(inner);
  ui.setupUi(inner);
  // The same bits as in the background dock, plus the hinting box, which only the edited glyph
  // offers. The order of the entries does not matter here, since the bits are combined by or.
  boxes = {{ui.m_image_checkbox, 0x60001, 0x1},     {ui.m_fontbox_checkbox, 0xC0A0, 0xC070},
           {ui.m_outline_checkbox, 0x2, 0x2},       {ui.m_adsc_checkbox, 0x300, 0x300},
           {ui.m_points_checkbox, 0x4, 0x4},        {ui.m_typoadsc_checkbox, 0xC00, 0xC00},
           {ui.m_numbers_checkbox, 0x8, 0x8},       {ui.m_winadsc_checkbox, 0x3000, 0x3000},
           {ui.m_hinting_checkbox, 0x400000, 0x400000}};
  for (const CharShowFlagBox& b : boxes)
    connect(b.box, &QCheckBox::toggled, this, &QVYRffFrgCharSetupDockWidget::tellShowflags);
}

int QVYRffFrgCharSetupDockWidget::showflags() const { return composeFlags(boxes); }

void QVYRffFrgCharSetupDockWidget::tellShowflags() { emit showFlagsChanged(showflags()); }

// Works like its background counterpart: the boxes change while the dock's signals are blocked,
// then one signal carries the word read back from them.
void QVYRffFrgCharSetupDockWidget::setShowflags(int flags) {
  if (flags == showflags()) return;
  const bool blocked = blockSignals(true);
  showFlags(boxes, flags);
  blockSignals(blocked);
  emit showFlagsChanged(showflags());
}

// Captions first, flags second, as the hidden state of the metric boxes decides whether they can
// be checked. The second step is the int overload, which also sends the signal if the word
// changed.
void QVYRffFrgCharSetupDockWidget::setShowflags(QVYRffCharacterItem* item) {
  const bool blocked = blockSignals(true);
  setFontMetricCaptions(ui.m_adsc_checkbox, ui.m_typoadsc_checkbox, ui.m_winadsc_checkbox, fileKindOf(item));
  blockSignals(blocked);
  setShowflags(item ? int(item->showFlags()) : 0);
}

// ---- affine frame ---------------------------------------------------------------------------

QVYRAffineTemplate::QVYRAffineTemplate(QVYRffCharacterItem* item, int m, QGraphicsItem* parent)
    : QVYRGraphicsEditorItem(parent), mode(m) {
  setZValue(3000);
  QVYROutline* o = item ? item->outline() : nullptr;
  if (!o) return;
  rect = item->QVYRffCharacter::selectionRect();
  // Written as a negated test so that a NaN size also ends here. A selection without width or
  // height, such as a single point, gets no coordinates and no preview, and the scale factors of a
  // drag would have no length to divide by.
  if (!(rect.width() > 0 && rect.height() > 0)) return;
  coordinates = item->QVYRffCharacter::transform();
  // The contours the selection touches; in point mode each clipped to the rectangle.
  const int contours = o->contourCount();
  // One entry per contour, 0 or 1. A single flagged point is enough to mark its whole contour, and
  // without a flag array the mask stays at zero.
  std::vector<int> mask(size_t(std::max(contours, 0)), 0);
  const int points = o->pointCount();
  if (const int* flags = o->selectedPointFlags())
    for (int i = 0; i < points; ++i)
      if (flags[i]) {
        const int c = o->contourOfPoint(i);
        if (c >= 0 && c < contours) mask[size_t(c)] = 1;
      }
  // Mode 1 is the selection of single points. There a contour may reach far beyond the chosen
  // points, so the preview is cut to the selection's rectangle; in the other modes the marked
  // contours are drawn whole.
  const bool clip = o->selection().mode() == 1;
  preview = o->painterPath(coordinates, mask.data(), clip ? &rect : nullptr);
}

void QVYRAffineTemplate::setTemplateMatrix(const QTransform& m) {
  beginChange();
  setTransform(m);
  endChange();
}

// The reach of a handle is a tenth of the selection's size in each direction: a rectangle of 200
// by 50 gives 20 and 5. The point is in the frame's own coordinates, before its transform, so the
// handles grow and shrink with the frame.
int QVYRAffineTemplate::handleAt(const QPointF& p) const {
  return affineHandleAt(rect, rect.width() / 10, rect.height() / 10, p);
}

// Maps the zone under the pointer to a kind of drag that dragTo understands: 0 none, 1 to 8
// scaling, 9 rotation, 10 moving, 11 and 12 vertical shear, 13 and 14 horizontal shear. Zone 11,
// for example, reads row 12: it scales the height in scale mode and shears sideways in affine
// mode.
int QVYRAffineTemplate::dragKind(int zone, int mode) {
  // Columns: scale, rotate, affine; rows: zones -1 to 17.
  static const int kinds[19][3] = {
      {0, 9, 9},   {10, 9, 10}, {10, 9, 10}, {1, 9, 1},   {3, 9, 3},   {6, 9, 6},   {8, 9, 8},
      {2, 9, 2},   {4, 9, 4},   {5, 9, 5},   {7, 9, 7},   {2, 9, 13},  {2, 9, 13},  {4, 9, 11},
      {5, 9, 12},  {4, 9, 11},  {5, 9, 12},  {7, 9, 14},  {7, 9, 14}};
  const int column = mode == 1 ? 0 : mode == 2 ? 1 : mode == 4 ? 2 : -1;
  // The row index is zone + 1, so zones from -1 to 17 fill the 19 rows exactly; anything outside,
  // or an unknown mode, gives no drag instead of a read past the table.
  if (column < 0 || zone < -1 || zone > 17) return 0;
  return kinds[zone + 1][column];
}

// The zones are defined in the untransformed rectangle, so the scene point is first taken back
// through the frame's transform. A matrix without inverse, such as one with a factor of 0, offers
// no handle.
int QVYRAffineTemplate::dragKindAt(const QPointF& scenePoint) const {
  bool invertible = false;
  const QTransform inverse = transform().inverted(&invertible);
  if (!invertible) return 0;
  return dragKind(handleAt(inverse.map(scenePoint)), mode);
}

// Remembers the point and the matrix at the press. dragTo works from these two for the whole
// gesture, so errors do not add up from move to move and returning to the press point restores the
// matrix. The kind stays 0, meaning no drag, if the matrix cannot be inverted.
void QVYRAffineTemplate::startDrag(const QPointF& scenePoint) {
  kind = 0;
  bool invertible = false;
  transform().inverted(&invertible);
  if (!invertible) return;
  pressPoint = scenePoint;
  pressMatrix = transform();
  kind = dragKindAt(scenePoint);
}

// Computes the matrix for the pointer position q, given in scene coordinates, from the state at
// the press. Returns true only if the frame's matrix really changed, which the caller uses to
// decide whether to tell the tool.
bool QVYRAffineTemplate::dragTo(const QPointF& q) {
  const QTransform before = transform();
  const QTransform& P = pressMatrix;
  QTransform next = before;
  const QPointF c = rect.center();
  if (kind == 10) {
    // In Qt a product applies its left factor first. The shift stands on the right, so it acts on
    // the already transformed frame and follows the pointer one to one in the scene, whatever
    // scaling or rotation P holds.
    next = P * QTransform(1, 0, 0, 1, q.x() - pressPoint.x(), q.y() - pressPoint.y());
  } else if (kind == 9) {
    // The frame turns about its centre as it lies in the scene, so the centre is mapped through
    // the press matrix first.
    const QPointF m = P.map(c);
    // The angle the pointer has turned about the centre since the press. With the centre at (0,
    // 0), a press at (10, 0) and the pointer at (0, 10), a = 0 - (-pi/2) = pi/2, and the matrix
    // takes (10, 0) to (0, 10). The offsets in the next matrix keep the centre fixed.
    const double a = std::atan2(-(pressPoint.y() - m.y()), pressPoint.x() - m.x()) -
                     std::atan2(-(q.y() - m.y()), q.x() - m.x());
    const double co = std::cos(a), si = std::sin(a);
    next = P * QTransform(co, si, -si, co, m.x() * (1 - co) + m.y() * si, m.y() * (1 - co) - m.x() * si);
  } else if (kind >= 1 && kind <= 8) {
    bool invertible = false;
    const QTransform inverse = P.inverted(&invertible);
    if (!invertible) return false;
    // Both points go back into the frame's coordinates, where the rectangle is upright. The
    // factors can then be read along x and y even if the frame is already rotated or sheared.
    const QPointF r = inverse.map(q), s0 = inverse.map(pressPoint);
    const double L = rect.left(), R = rect.right(), T = rect.top(), B = rect.bottom();
    // Anchor of each kind and whether it scales x and y.
    static const struct {
      int ax, ay;  // 0 left/top, 1 right/bottom
      bool sx, sy;
    } kinds[9] = {{0, 0, false, false}, {1, 1, true, true}, {1, 1, false, true}, {0, 1, true, true},
                  {1, 1, true, false},  {0, 1, true, false}, {1, 0, true, true}, {0, 0, false, true},
                  {0, 0, true, true}};
    // The anchor lies on the side opposite the dragged handle and does not move. Kinds 1, 3, 6 and
    // 8 are corners and scale both ways; 2 and 7 change y alone, 4 and 5 change x alone. An axis
    // that is not scaled keeps the factor 1, so its anchor value has no effect.
    const auto& k = kinds[kind];
    const QPointF A(k.ax ? R : L, k.ay ? B : T);
    // The factor is the pointer's distance from the anchor divided by the distance at the press.
    // For kind 4 with the anchor at x = 100, a press at 0 and the pointer at -50 this is -150 /
    // -100 = 1.5. Crossing the anchor makes the factor negative, which mirrors the frame.
    const double fx = k.sx ? (r.x() - A.x()) / (s0.x() - A.x()) : 1.0;
    const double fy = k.sy ? (r.y() - A.y()) / (s0.y() - A.y()) : 1.0;
    // A press on the anchor's line gives no factor: the matrix stays.
    if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
    // The offset A * (1 - f) keeps the anchor still: 100 * 1.5 + 100 * (1 - 1.5) = 100. The
    // scaling stands left of P because it is expressed in the frame's own coordinates and has to
    // act before the press matrix.
    next = QTransform(fx, 0, 0, fy, A.x() * (1 - fx), A.y() * (1 - fy)) * P;
  } else if (kind >= 11 && kind <= 14) {
    bool invertible = false;
    const QTransform inverse = P.inverted(&invertible);
    if (!invertible) return false;
    const QPointF r = inverse.map(q), s0 = inverse.map(pressPoint);
    QTransform H;
    if (kind <= 12) {
      // Vertical shear about the centre: y grows by f * (x - c.x). With the centre at x = 50 and
      // the pointer at x = 100, 25 units further than at the press, f = 0.5; the side at 100 moves
      // by 25, the one at 0 by -25. A pointer on the centre's line gives no finite f and the
      // matrix stays.
      const double f = (r.y() - s0.y()) / (r.x() - c.x());
      if (!std::isfinite(f)) return false;
      H = QTransform(1, f, 0, 1, 0, -f * c.x());
    } else {
      // The same with the axes exchanged: x grows by f * (y - c.y), so the horizontal line through
      // the centre stays where it is.
      const double f = (r.x() - s0.x()) / (r.y() - c.y());
      if (!std::isfinite(f)) return false;
      H = QTransform(1, 0, f, 1, -f * c.y(), 0);
    }
    next = H * P;
  } else {
    return false;
  }
  // The last guard for all kinds of drag: overflowing results are dropped, and a move that changes
  // nothing is not reported as a change.
  if (!finiteMatrix(next) || sameMatrix(next, before)) return false;
  setTemplateMatrix(next);
  return true;
}

// The kinds are those of dragKind. Opposite corners, such as 1 and 8, lie on the same diagonal and
// share a cursor; the shears use the arrow along which they push.
QCursor QVYRAffineTemplate::cursorOf(int k) {
  switch (k) {
    case 1: case 8: return QCursor(Qt::SizeBDiagCursor);
    case 3: case 6: return QCursor(Qt::SizeFDiagCursor);
    case 2: case 7: case 11: case 12: return QCursor(Qt::SizeVerCursor);
    case 4: case 5: case 13: case 14: return QCursor(Qt::SizeHorCursor);
    case 9: {
      const QPixmap picture(QStringLiteral(":/rotate.png"));
      // The hot spot is put in the middle of the picture, so the pointer marks the place the
      // picture is centred on.
      return QCursor(picture, picture.width() / 2, picture.height() / 2);
    }
    case 10: return QCursor(Qt::SizeAllCursor);
    default: return QCursor();
  }
}

// Runs on mouse moves with or without a drag and sets the cursor in each view of the scene. Where
// no handle is hit, the cursor is unset, so the view falls back to its normal one instead of
// keeping the last handle's.
void QVYRAffineTemplate::updateCursor(const QPointF& scenePoint) {
  QGraphicsScene* s = scene();
  bool invertible = false;
  transform().inverted(&invertible);
  if (!s || !invertible) return;
  const int k = dragKindAt(scenePoint);
  for (QGraphicsView* v : s->views()) {
    if (k == 0)
      v->viewport()->unsetCursor();
    else
      v->viewport()->setCursor(cursorOf(k));
  }
}

QRectF QVYRAffineTemplate::boundingRect() const {
  // A margin of 2 percent on each side, 4 units for a width of 200, leaves room for the lines that
  // are drawn on the rectangle's edge.
  const double dx = 0.02 * rect.width(), dy = 0.02 * rect.height();
  return rect.adjusted(-dx, -dy, dx, dy);
}

void QVYRAffineTemplate::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->save();
  painter->setBrush(Qt::NoBrush);
  // A pen of width 0 is cosmetic in Qt: the lines stay one pixel wide however far the view is
  // zoomed or the frame stretched.
  painter->setPen(QPen(QColor(255, 128, 0), 0));
  painter->drawPath(preview);
  painter->setPen(QPen(QColor(255, 64, 0), 0));
  painter->drawRect(rect);
  if (canRotate()) {
    // One device pixel in item units.
    const double det = std::fabs(painter->worldTransform().determinant());
    // The determinant is the factor by which areas grow on the way to the device, so the inverse
    // of its root is the mean length of a pixel in item units. At double zoom it is 1 / sqrt(4) =
    // 0.5. A collapsed matrix gives 0, and the limit below is then skipped.
    const double u = det > 0 ? 1.0 / std::sqrt(det) : 0.0;
    double d = std::min(rect.width(), rect.height());
    // The centre mark spans the shorter side of the rectangle but at most 32 pixels; at u = 0.5
    // that limit is 16 units. The cross gets the full length d, the circle half of it as its
    // diameter.
    if (u != 0 && d / u > 32) d = 32 * u;
    const QPointF c = rect.center();
    painter->drawEllipse(QRectF(c.x() - d / 4, c.y() - d / 4, d / 2, d / 2));
    painter->drawLine(QPointF(c.x() - d / 2, c.y()), QPointF(c.x() + d / 2, c.y()));
    painter->drawLine(QPointF(c.x(), c.y() - d / 2), QPointF(c.x(), c.y() + d / 2));
  }
  painter->restore();
}

// ---- command tools --------------------------------------------------------------------------

QAction* QVYRffFuncCharCommands::addCommand(const QString& text, const char* member, int flags, const char* icon,
                                            const QString& shortcut) {
  // Creates the action and appends it to commands. The order of the calls matters, because several
  // tools later address their actions by index. Icon and shortcut are optional, and a null member
  // is used for actions that are handled through a group instead of their own slot.
  QAction* a = createAction(this, text, member, flags, false, true);
  if (!a) return nullptr;
  if (icon) a->setIcon(QIcon(QString::fromLatin1(icon)));
  if (!shortcut.isEmpty()) a->setShortcut(QKeySequence(shortcut));
  commands.append(a);
  return a;
}

// One path serves both adding and removing; the flag is passed down to the menu, the tool bar and
// the actions. A tool that names no menu or no tool bar skips that part, so the constructor
// decides where the commands appear.
void QVYRffFuncCharCommands::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QMainWindow* w = window;
  if (!w || commands.isEmpty()) return;
  if (!commandMenu.isEmpty())
    if (QMenu* menu = findOrCreateMenu(w, commandMenu, remove))
      for (QAction* a : commands) updateMenuAction(menu, a, remove);
  if (!commandToolBar.isEmpty())
    if (QToolBar* bar = findOrCreateToolBar(w, commandToolBar, remove))
      for (QAction* a : commands) updateToolBarAction(bar, a, remove);
}

QVYRffFuncImport::QVYRffFuncImport(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  addCommand(fn("&Import ..."), SLOT(importCharacter()), 0, ":/import.png");
  commandMenu = QStringList{fn("&File")};
  commandToolBar = fn("File");
}


QVYRffFuncExport::QVYRffFuncExport(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  addCommand(fn("E&xport ..."), SLOT(exportCharacter()), 0, ":/export.png");
  commandMenu = QStringList{fn("&File")};
  commandToolBar = fn("File");
}

namespace {
// The points per em the EPS writer puts into one em, and the units per em
// the EPS reader builds its outline in.
constexpr double epsPointsPerEm = 425.19684;
constexpr double epsReaderEm = 425.0;

// The remembered directory of a file kind, or the working directory.
QString rememberedDirectory(const QString& key) {
  // The key stands for a kind of file and is shared by import and export, so both open in the
  // directory last used for that kind.
  return QVYRSettings::instance().value(key, QDir::currentPath()).toString();
}

void rememberDirectory(const QString& key, const QString& path) {
  QVYRSettings::instance().setValue(key, QFileInfo(path).absolutePath());
}

// An EPS glyph file as a new outline, or null after its message. The
// reader's em is 425 units, the writer's 425.19684 points: the points are
// brought back to the size they were written at.
kxb* readEpsGlyph(const QByteArray& name) {
  // A null result is treated as error 103, so one test covers both a reader that returned nothing
  // and one that returned a buffer with an error status.
  kxb* b = kxb_import_eps(name.constData());
  const int status = b ? kxb_get_status(b) : 103;
  if (status) {
    QVYRApplication::message(
        QCoreApplication::translate("QVYRffFuncImport", "[ERROR] kxb_import_eps() failed with error code %1.")
            .arg(status));
    kxb_delete(&b);
    return nullptr;
  }
  // About 0.99954, so that 425.19684 points, one em as written, come out as 425 units, one em as
  // read. The scaling is done in double and narrowed afterwards.
  const double s = epsReaderEm / epsPointsPerEm;
  for (int32_t i = 0; i < b->point_count; ++i) {
    b->x[i] = float(b->x[i] * s);
    b->y[i] = float(b->y[i] * s);
  }
  // Called after the whole loop, since the coordinates were changed directly in the buffer and the
  // header must match the scaled points.
  kxb_update_header(b, 0, 1);
  return b;
}

// An SVG glyph file as a new outline, or null after its message; elements
// left out only warn.
kxb* readSvgGlyph(const QString& path, const QByteArray& name) {
  kxb* b = kxb_import_svg(name.constData());
  // The user status is looked at before the general one, because it tells the two special cases
  // apart: 100 discards the outline, 101 keeps it and only warns. The general status is consulted
  // when neither of these applies.
  const int user = b ? kxb_get_user_status(b) : 0;
  const int status = b ? kxb_get_status(b) : 103;
  if (user == 100) {
    QVYRApplication::message(
        QCoreApplication::translate("QVYRffFuncImport", "[ERROR] Cannot import mixed path types in SVG file \"%1\".").arg(path));
    kxb_delete(&b);
  } else if (user == 101) {
    QVYRApplication::message(
        QCoreApplication::translate("QVYRffFuncImport", "[WARNING] Left out some unknown path elements in SVG file \"%1\".").arg(path));
  } else if (status) {
    QVYRApplication::message(
        QCoreApplication::translate("QVYRffFuncImport", "[ERROR] kxb_import_svg() failed with error code %1.")
            .arg(status));
    kxb_delete(&b);
  }
  return b;
}
}  // namespace

// Asks for a file, reads it into a separate outline and appends its contours to the edited glyph
// as one edit step. Cancelling, a failed read or an empty result ends the method before beginEdit,
// so the glyph and its undo history stay as they were.
void QVYRffFuncImport::importCharacter() {
  const QString eps = tr("EPS Encapsulated PostScript file (*.eps)");
  const QString svg = tr("SVG Scalable Vector Graphics file (*.svg)");
  QVYRSettings& settings = QVYRSettings::instance();
  // The setting holds the filter's text as shown in the dialog. If it matches neither filter, for
  // instance because it was stored in another language, the dialog opens in the working directory.
  QString filter = settings.value(QStringLiteral("/filter/charimport"), eps).toString();
  QString dir = QDir::currentPath();
  if (filter == eps)
    dir = rememberedDirectory(QStringLiteral("/directory/eps"));
  else if (filter == svg)
    dir = rememberedDirectory(QStringLiteral("/directory/svg"));
  // The filter goes in as the preselected entry and comes back as the user's choice; this returned
  // text, not the file's extension, decides which reader is used.
  const QString path = QVYRPrompt::instance().getFilteredOpenFileName(
      QApplication::activeWindow(), tr("Select file to import"), dir, eps + QStringLiteral(";;") + svg, &filter);
  if (path.isEmpty()) {
    QVYRApplication::message(tr("[NOTE] Character import canceled by user."));
    return;
  }
  const QByteArray name = QFile::encodeName(path);
  kxb* imported = nullptr;
  bool useImportedMetrics = false;
  if (filter == eps) {
    setEditLabel(tr("import EPS"));
    settings.setValue(QStringLiteral("/filter/charimport"), eps);
    rememberDirectory(QStringLiteral("/directory/eps"), path);
    imported = readEpsGlyph(name);
  } else if (filter == svg) {
    setEditLabel(tr("import SVG"));
    settings.setValue(QStringLiteral("/filter/charimport"), svg);
    rememberDirectory(QStringLiteral("/directory/svg"), path);
    imported = readSvgGlyph(path, name);
  } else {
    setEditLabel(QString());
  }
  // Only SVG files lead to the question about metrics; for EPS the glyph's own metrics stay.
  // Cancelling here throws the outline away, which leaves nothing to convert and ends the import
  // below.
  if (imported && filter == svg) {
    const int treatment = QVYRCharImportDialog::askMetricsTreatment();
    if (treatment == 0) {
      QVYRApplication::message(tr("[NOTE] Character import canceled by user."));
      kxb_delete(&imported);
    } else if (treatment == 2) {
      useImportedMetrics = true;
    }
  }
  std::unique_ptr<QVYROutline> other(imported ? QVYROutline::fromKxb(imported) : nullptr);
  // The raw buffer is released right after the conversion, on the successful path as well as on
  // the others, so from here on only the outline object is used.
  kxb_delete(&imported);
  if (!other) return;
  // An outline without points is refused unless its metrics were asked for: a blank glyph, such as
  // a space, can still supply a useful width.
  if (!useImportedMetrics && other->pointCount() == 0) {
    QVYRApplication::message(tr("[NOTE] Refused to import empty outline from file \"%1\".").arg(path));
    return;
  }
  // From here on the edit step is open, so every way out has to go through endEdit: with the
  // outline to keep the change, with null to drop it.
  QVYROutline* edited = beginEdit(editLabel());
  if (!edited) return;
  // The append takes over the selected contours, so all points from 0 to count - 1 are selected
  // first. The test for points keeps count - 1 from going below zero in the unsigned range.
  if (other->pointCount() > 0) {
    QVYROutlineSelection all(1);
    all.addRange(0, (unsigned long)(other->pointCount() - 1));
    other->setSelection(all);
  }
  // An outline that cannot take the contours (an IK glyph) has reported
  // why; the step is then dropped, metrics included.
  if (other->pointCount() > 0 && !edited->appendSelectedContours(other.get())) {
    endEdit(nullptr);
    return;
  }
  if (useImportedMetrics) {
    std::printf("imported metrics : twid=%g, lsb=%g, thig=%g, tsb=%g\n", other->advanceWidth(),
                other->leftSideBearing(), other->advanceHeight(), other->topSideBearing());
    std::fflush(stdout);
    // Brings the metrics from the file's em to the glyph's: from 1000 to 2048 units s is 2.048,
    // and a width of 500 becomes 1024. If the file gives no em, the values are taken as they are.
    const double s = other->unitsPerEm() ? double(edited->unitsPerEm()) / double(other->unitsPerEm()) : 1.0;
    edited->setMetrics(other->advanceWidth() * s, other->leftSideBearing() * s, other->advanceHeight() * s,
                       other->topSideBearing() * s);
  }
  endEdit(edited);
}

// Asks for a file and a format and hands the outline's buffer to the matching writer. The glyph
// itself is not changed, so no edit step is opened; problems are reported by message.
void QVYRffFuncExport::exportCharacter() {
  const QString eps = tr("EPS Encapsulated PostScript file (*.eps)");
  const QString editableSvg = tr("Editable SVG Scalable Vector Graphics file (*.svg)");
  const QString svg = tr("SVG Scalable Vector Graphics file (*.svg)");
  QVYRSettings& settings = QVYRSettings::instance();
  QString filter = settings.value(QStringLiteral("/filter/charexport"), eps).toString();
  QString dir = QDir::currentPath();
  if (filter == eps)
    dir = rememberedDirectory(QStringLiteral("/directory/eps"));
  else if (filter == editableSvg || filter == svg)
    dir = rememberedDirectory(QStringLiteral("/directory/svg"));
  const QString filters = QStringList{eps, editableSvg, svg}.join(QStringLiteral(";;"));
  const QString path = QVYRPrompt::instance().getFilteredSaveFileName(
      QApplication::activeWindow(), tr("Select file to export"), dir, filters, &filter);
  if (path.isEmpty()) {
    QVYRApplication::message(tr("[NOTE] Export of character outline canceled by user."));
    return;
  }
  // Without an outline an empty buffer goes to the writers, which refuse it.
  KxbPtr empty;
  QVYROutline* o = outline();
  // The buffer still belongs to the outline, or to the local empty one, and is not released here.
  kxb* buffer = o && o->buffer() ? o->buffer() : empty.get();
  const QByteArray name = QFile::encodeName(path);
  QVYRffFont* f = font();
  const uint32_t index = fontIndex();
  if (filter == eps) {
    settings.setValue(QStringLiteral("/filter/charexport"), eps);
    rememberDirectory(QStringLiteral("/directory/eps"), path);
    QVYRApplication* app = QVYRApplication::application();
    const QString creator = app ? app->identity() : QCoreApplication::applicationName();
    QVYRffFile* file = characterItem() ? characterItem()->fontFile() : nullptr;
    QString title = file ? file->fileName() : tr("Unknown");
    // The title in the file reads like "name, glyph"; without a font object it is the file name
    // alone, and without a file the word for unknown.
    if (f) title += tr(", %1").arg(f->glyphName(glyphId(), index));
    // The temporary byte arrays live until the end of this full expression, so their constData()
    // pointers are valid during the call but must not be kept beyond it.
    const int status = kxb_export_eps(buffer, creator.toLocal8Bit().constData(), title.toLocal8Bit().constData(),
                                      name.constData());
    // Status 102 is a mere warning, while 100 and 101 are errors of opening and finishing; other
    // values are reported with their number.
    if (status == 100)
      QVYRApplication::message(tr("[ERROR] Failed to open EPS file %1.").arg(path));
    else if (status == 102)
      QVYRApplication::message(tr("[WARNING] Invalid path element(s) found during export of EPS file %1.").arg(path));
    else if (status == 101)
      QVYRApplication::message(tr("[ERROR] Failed to finish EPS file %1.").arg(path));
    else if (status)
      QVYRApplication::message(tr("[ERROR] kxb_export_eps(pkxb,\"%1\") failed with error code %2.").arg(path).arg(status));
  } else if (filter == editableSvg || filter == svg) {
    // The chosen one of the two SVG filters is stored, so the next export offers the same form
    // again, while both forms share one directory.
    settings.setValue(QStringLiteral("/filter/charexport"), filter);
    rememberDirectory(QStringLiteral("/directory/svg"), path);
    // These defaults apply if there is no font or its metrics cannot be read; the values of the
    // font replace them only after a successful call.
    double ascender = 750.0, descender = 250.0;
    QString family, glyph;
    if (f) {
      double em = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0, asc = 0, dsc = 0, ta = 0, td = 0, wa = 0, wd = 0;
      int flags = 0;
      if (f->fontMetrics(index, &em, &xMin, &yMin, &xMax, &yMax, &asc, &dsc, &ta, &td, &wa, &wd, &flags)) {
        ascender = asc;
        descender = dsc;
      }
      glyph = f->glyphName(glyphId(), index);
      family = f->fontName(index, 1);
    }
    const int form = filter == editableSvg ? 2 : 1;
    const int status = kxb_export_svg(buffer, form, ascender, descender, family.toUtf8().constData(),
                                      glyph.toUtf8().constData(), name.constData());
    if (status)
      QVYRApplication::message(tr("[ERROR] kxb_export_svg(pkxb,\"%1\") failed with error code %2.").arg(path).arg(status));
  }
}

QVYRffFuncPrint::QVYRffFuncPrint(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  addCommand(fn("&Print ..."), SLOT(printCharacter()), 0, ":/printer.png");
  commandMenu = QStringList{fn("&File")};
  commandToolBar = fn("File");
}

void QVYRffFuncPrint::printCharacter() {
  QVYRffCharacterItem* character = characterItem();
  // The flags, glyph and font index are read from the character item, so the print shows the glyph
  // with the display settings in use on screen.
  if (!character) return;
  const uint showFlags = character->showFlags();
  const uint gid = character->glyphId();
  const uint fontIndex = character->fontIndex();
  constexpr uint none = QVYRffPrintLayout::noindex;
  QVYRffPrintLayout layout;
  layout.printGlyph(nullptr, character->fontFile(), fontIndex, gid, none, none, none, 0, 0, false, 0, showFlags, 5);
}

// ---- window title ---------------------------------------------------------------------------

QString QVYRffFuncMainWindowTitleSetup::windowTitle(QVYRffCharacterItem* item) {
  return glyphDisplayTitle(tr("Glyph Editor"), item ? item->fontFile() : nullptr, item ? item->glyphId() : noindex);
}

void QVYRffFuncMainWindowTitleSetup::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffCharacterFunction::itemChanged(item, oldRect);
  // Reacts only to the edited glyph; changes of other items in the scene, such as the background
  // glyph, must not touch the title.
  if (item && item == characterItem()) emit windowTitleChanged(windowTitle(characterItem()));
}

void QVYRffFuncMainWindowTitleSetup::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  if (!window) return;
  // The method can run again for the same window, so old connections are cut in both directions
  // before a new one is made. On removal the cut is all that happens and the title stays as it is.
  disconnect(window, nullptr, this, nullptr);
  disconnect(this, nullptr, window, nullptr);
  if (remove) return;
  // Starts with the title for no glyph; the glyph's own title follows with the next change of the
  // item.
  window->setWindowTitle(windowTitle(nullptr));
  connect(this, &QVYRffFuncMainWindowTitleSetup::windowTitleChanged, window, &QWidget::setWindowTitle);
}

// ---- edit commands --------------------------------------------------------------------------

QVYRffFuncCharEdit::QVYRffFuncCharEdit(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  // The position of each command is used as an index later: 0 undo, 1 redo, 2 delete, 3 cut, 4
  // copy, 5 paste, 6 new, 7 previous, 8 next. A command inserted in between shifts the numbers in
  // updateActions, updatePasteAction and updateMainWindow.
  addCommand(fn("&Undo"), SLOT(undoChanges()), 4, ":/undo.png", tr("Ctrl+Z"));
  addCommand(fn("Redo"), SLOT(redoChanges()), 4, ":/redo.png", tr("Ctrl+Y"));
  QAction* del = addCommand(fn("&Delete"), SLOT(removeSelected()), 4, ":/delete.png");
  if (del) del->setShortcut(QKeySequence(Qt::Key_Backspace));
  addCommand(fn("Cu&t"), SLOT(cutSelected()), 4, ":/cut.png", tr("Ctrl+X"));
  addCommand(fn("&Copy"), SLOT(copyToClipboard()), 4, ":/copy.png", tr("Ctrl+C"));
  addCommand(fn("P&aste"), SLOT(pasteFromClipboard()), 4, ":/paste.png", tr("Ctrl+V"));
  addCommand(fn("N&ew"), SLOT(loadNewCharacter()), 0, ":/new.png", tr("Ctrl++"));
  addCommand(fn("&Previous"), SLOT(loadPreviousCharacter()), 0, ":/previous.png", tr("Ctrl+P"));
  addCommand(fn("&Next"), SLOT(loadNextCharacter()), 0, ":/next.png", tr("Ctrl+N"));
  commandMenu = QStringList{fn("&Edit")};
  commandToolBar = fn("Edit");
  // The clipboard can change without a change of the glyph, so the paste command needs its own
  // trigger besides itemChanged.
  if (QVYRApplication* app = QVYRApplication::application())
    connect(app->clipboard(), &QVYRClipboard::clipboardChanged, this, &QVYRffFuncCharEdit::enableDisablePaste);
  gidValidator = new QVYRValidator(this, QVYRValidator::Long, QVYRValidator::Decimal, 4);
}

void QVYRffFuncCharEdit::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffCharacterFunction::itemChanged(item, oldRect);
  if (item && item == characterItem()) {
    updateActions();
    updateGidEdit();
  }
}

void QVYRffFuncCharEdit::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QMainWindow* w = window;
  // Nine commands are expected, as the loop and the last call below address them by number.
  if (!w || commands.size() < 9) return;
  if (QMenu* menu = findOrCreateMenu(w, commandMenu, remove))
    for (QAction* a : commands) updateMenuAction(menu, a, remove);
  // The tool bar holds the glyph id between Previous and Next.
  QToolBar* bar = findOrCreateToolBar(w, commandToolBar, remove);
  if (!bar) return;
  for (int i = 0; i < 8; ++i) updateToolBarAction(bar, commands[i], remove);
  gidEdit = updateToolBarLineEdit(bar, QStringLiteral("gidEdit"), remove);
  updateToolBarAction(bar, commands[8], remove);
  // On removal nothing more is done with the field or the actions; the set-up below is meant for a
  // tool bar that stays.
  if (remove) return;
  if (gidEdit) {
    if (!gidEdit->validator()) gidEdit->setValidator(gidValidator);
    gidEdit->setFixedWidth(120);
    gidEdit->setAlignment(Qt::AlignHCenter);
    // The same field is found again when the window is updated once more. The unique connection
    // keeps one typed number from loading the glyph several times.
    connect(gidEdit, &QLineEdit::editingFinished, this, &QVYRffFuncCharEdit::loadLineEditGID, Qt::UniqueConnection);
    updateGidEdit();
  }
  updateActions();
}

// Brings texts and enabled states in line with the glyph. Delete, cut and copy need a selection,
// undo and redo an entry in the history, and paste suitable clipboard contents. The ampersand is
// removed from the base text, so no shortcut letter is marked in the composed one.
void QVYRffFuncCharEdit::updateActions() {
  if (commands.size() < 9) return;
  // "Undo " followed by the newest snapshot's label, or "Undo " alone.
  commands[0]->setText(undoText(QString(fn("&Undo")).remove(QLatin1Char('&')) + QStringLiteral(" %1")));
  commands[0]->setEnabled(canUndo());
  commands[1]->setText(redoText(QString(fn("Redo")).remove(QLatin1Char('&')) + QStringLiteral(" %1")));
  commands[1]->setEnabled(canRedo());
  updatePasteAction();
  QVYROutline* o = outline();
  const bool selected = o && o->selection().rangeCount() > 0;
  commands[2]->setEnabled(selected);
  commands[3]->setEnabled(selected);
  commands[4]->setEnabled(selected);
}

void QVYRffFuncCharEdit::updateGidEdit() {
  if (!gidEdit) return;
  const uint32_t gid = glyphId();
  // Without a glyph the field is left blank, so the marker value for no glyph is not shown as a
  // number.
  gidEdit->setText(gid == noindex ? QString() : gidValidator->intText(int(gid)));
}

void QVYRffFuncCharEdit::updatePasteAction() {
  if (commands.size() > 5) commands[5]->setEnabled(canPaste());
}

void QVYRffFuncCharEdit::loadLineEditGID() {
  if (!gidEdit || !gidValidator) return;
  const int value = gidValidator->toInt(gidEdit->text());
  loadGlyph(uint32_t(value));
  // The field is written again from the glyph that is now loaded. If the typed number did not lead
  // to another glyph, the old id reappears instead of the rejected input.
  updateGidEdit();
}

// ---- preferences ----------------------------------------------------------------------------

QVYRffFuncCharSetup::QVYRffFuncCharSetup(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  addCommand(fn("Pre&ferences ..."), SLOT(showPreferences()), 0, ":/preferences.png");
  commandMenu = QStringList{fn("&File")};
  commandToolBar = fn("File");
  if (QVYRApplication* app = QVYRApplication::application())
    connect(app, &QVYRApplication::prefsChanged, this, &QVYRGraphicsEditorFunction::readSettings);
}

void QVYRffFuncCharSetup::attachToScene(bool remove) {
  QVYRffFuncCharCommands::attachToScene(remove);
  // The settings are read when the tool joins a scene, as that is when there is an item to apply
  // them to; leaving the scene reads nothing.
  if (!remove) readSettings();
}

void QVYRffFuncCharSetup::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QVYRffFuncCharCommands::updateMainWindow(window, remove);
  QMainWindow* w = window;
  auto* dock = findOrCreateDockWidget<QVYRffFrgCharSetupDockWidget>(w, fn("Foreground Character"), remove);
  if (!dock) return;
  // The dock shows the item's flags first. From then on a toggled box goes through
  // showFlagsChanged to setShowflags and on to the item; if the item's change comes back to the
  // dock, the word is already equal and the circle ends.
  dock->setShowflags(characterItem());
  connect(dock, &QVYRffFrgCharSetupDockWidget::showFlagsChanged, this, &QVYRffFuncCharSetup::setShowflags);
  connect(this, &QVYRffCharacterFunction::characterChanged, dock,
          qOverload<QVYRffCharacterItem*>(&QVYRffFrgCharSetupDockWidget::setShowflags));
}

void QVYRffFuncCharSetup::syncSettings(bool write) {
  // The display settings live in the item, so without one there is nothing to read or write. The
  // foreground defaults are given along for values that are not stored.
  if (QVYRffCharacterItem* item = characterItem()) {
    const QVYRCharDisplaySettings defaults(QVYRCharDisplaySettings::Foreground);
    item->exchangeDisplaySettings(QStringLiteral("/tool/gedt/frg"), write, &defaults);
  }
}

void QVYRffFuncCharSetup::showPreferences() {
  if (QVYRApplication* app = QVYRApplication::application()) app->doPreferencesDialog();
}

void QVYRffFuncCharSetup::setShowflags(int flags) {
  QVYRffCharacterItem* item = characterItem();
  // The order of the tests matters: beginChange is tried last, so a change is not opened when the
  // flags are equal, and endChange follows only if it was granted.
  if (!item || int(item->showFlags()) == flags || !item->beginChange()) return;
  item->setShowFlags(unsigned(flags));
  item->endChange();
}

// ---- background glyph -----------------------------------------------------------------------

QVYRffFuncCharLoad::QVYRffFuncCharLoad(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  addCommand(fn("Copy to &Background"), SLOT(toggleBackgroundCharacter()), 1, ":/background.png");
  commandMenu = QStringList{fn("&View"), fn("&Character")};
  commandToolBar = fn("View");
  if (QVYRApplication* app = QVYRApplication::application())
    connect(app, &QVYRApplication::prefsChanged, this, &QVYRGraphicsEditorFunction::readSettings);
}

QVYRffFuncCharLoad::~QVYRffFuncCharLoad() {
  // The tool owns the background item. It is taken out of its scene before it is deleted, and the
  // scene is asked from the item itself, as the item may have been created without being added to
  // one.
  if (background) {
    if (QGraphicsScene* s = background->QGraphicsItem::scene()) s->removeItem(background);
    delete background;
  }
}

void QVYRffFuncCharLoad::attachToScene(bool remove) {
  QVYRffFuncCharCommands::attachToScene(remove);
  // When the tool leaves the scene, the background goes too. The toggle takes the branch that
  // deletes it, because background is not null here.
  if (remove && background) toggleBackgroundCharacter();
}

void QVYRffFuncCharLoad::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffCharacterFunction::itemChanged(item, oldRect);
  if (!item || item != characterItem()) return;
  // Edits of the glyph leave the background in place; another glyph
  // aligns it again.
  if (placedGlyph != noindex && placedGlyph == glyphId()) return;
  applyPosition();
}

void QVYRffFuncCharLoad::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QVYRffFuncCharCommands::updateMainWindow(window, remove);
  QMainWindow* w = window;
  auto* dock = findOrCreateDockWidget<QVYRffBkgCharSetupDockWidget>(w, fn("Background Character"),
                                                                    remove || !background);
  // Without a background the dock is removed instead of created, so the panel comes and goes with
  // the glyph it controls.
  if (!dock) return;
  // The update runs again whenever the tool reports a change, so the old connections go first. The
  // dock is then filled while it is cut off, which keeps its signals from reaching the tool as
  // user input.
  disconnect(this, nullptr, dock, nullptr);
  disconnect(dock, nullptr, this, nullptr);
  dock->setPosition(position);
  dock->setShowflags(background);
  connect(dock, &QVYRffBkgCharSetupDockWidget::positionChanged, this, &QVYRffFuncCharLoad::setPosition);
  connect(dock, &QVYRffBkgCharSetupDockWidget::showflagsChanged, this, &QVYRffFuncCharLoad::setShowflags);
  connect(this, &QVYRffFuncCharLoad::positionChanged, dock, &QVYRffBkgCharSetupDockWidget::setPosition);
  connect(this, &QVYRffFuncCharLoad::showflagsChanged, dock,
          qOverload<int>(&QVYRffBkgCharSetupDockWidget::setShowflags));
}

void QVYRffFuncCharLoad::syncSettings(bool write) {
  if (!background) return;
  // The flags are compared before and after, so the dock hears of them only if the stored settings
  // really changed something.
  const unsigned before = background->showFlags();
  const QVYRCharDisplaySettings defaults(QVYRCharDisplaySettings::Background);
  background->exchangeDisplaySettings(QStringLiteral("/tool/gedt/bkg"), write, &defaults);
  if (background->showFlags() != before) emit showflagsChanged(int(background->showFlags()));
}

// Returns whether the position changed, and setPosition emits only on true; that ends the exchange
// with the dock. The position is stored even without a background and is then used when one is
// created.
bool QVYRffFuncCharLoad::changePosition(int p) {
  if (p == position) return false;
  position = p;
  applyPosition();
  return true;
}

// Does nothing without a background, with equal flags or if the item refuses the change. The true
// return tells setShowflags that a background exists and can be read for the signal.
bool QVYRffFuncCharLoad::changeShowflags(int flags) {
  if (!background || int(background->showFlags()) == flags || !background->beginChange()) return false;
  background->setShowFlags(unsigned(flags));
  background->endChange();
  return true;
}

void QVYRffFuncCharLoad::applyPosition() {
  QVYRffCharacterItem* item = characterItem();
  if (!item || !background) return;
  // Widths and edges in item units, each through its own glyph's transform.
  const QRectF a = item->glyphRect(), b = background->glyphRect();
  double dx = 0;
  // Position 1 lines up the ends of the advance widths: 600 against 500 moves the background by
  // 100. Position 4 uses the centres: a glyph from 100 to 300 and a background from 50 to 150 give
  // 200 - 100 = 100. Position 0, or a number not listed, puts both origins together.
  switch (position) {
    case 1: dx = item->deviceAdvanceWidth() - background->deviceAdvanceWidth(); break;
    case 2: dx = a.left() - b.left(); break;
    case 3: dx = a.right() - b.right(); break;
    case 4: dx = a.center().x() - b.center().x(); break;
    default: break;
  }
  // The y position is the edited glyph's, so both share a baseline; only x follows the rule.
  background->setPos(item->pos() + QPointF(dx, 0));
  // Remembers for which glyph the shift was made. itemChanged skips the alignment while this glyph
  // stays loaded, so editing an outline does not make the background jump.
  placedGlyph = glyphId();
}

void QVYRffFuncCharLoad::setPosition(int p) {
  if (changePosition(p)) emit positionChanged(position);
}

void QVYRffFuncCharLoad::setShowflags(int flags) {
  if (changeShowflags(flags)) emit showflagsChanged(int(background->showFlags()));
}

// Acts on whether a background exists, not on the action's check mark, and sets the mark to match
// at the end. That is why the method can also be called from code, as attachToScene does.
void QVYRffFuncCharLoad::toggleBackgroundCharacter() {
  QVYRffCharacterItem* item = characterItem();
  QAction* toggle = commands.value(0);
  if (background) {
    if (QGraphicsScene* s = background->QGraphicsItem::scene()) s->removeItem(background);
    delete background;
    // Must be cleared after the deletion, since the other methods take a non-null pointer as a
    // living background.
    background = nullptr;
    if (toggle) toggle->setText(fn("Copy to &Background"));
  } else {
    // The item is created even without an edited glyph; it then stays empty and outside the scene,
    // and the removal code copes with that.
    background = new QVYRffCharacterItem();
    if (item) {
      background->setZValue(backgroundZ);
      background->setFont(item->fontFile(), item->fontIndex());
      // Font and glyph are set before the outline, so that the copy of the edited state replaces
      // what belongs to the stored glyph.
      background->setGlyph(item->glyphId());
      // The glyph as edited at this moment; later edits do not reach it.
      if (QVYROutline* o = item->outline()) background->setOutline(o->clone());
      // Forgetting the placed glyph marks the new item as not yet aligned; it is then placed
      // before it enters the scene, so it does not appear at the origin first.
      placedGlyph = noindex;
      applyPosition();
      if (scene()) scene()->addEditorItem(background);
      syncSettings(false);
    }
    if (toggle) toggle->setText(fn("Remove &Background"));
  }
  if (toggle) {
    // Setting the mark would otherwise emit the action's toggled signal while the background is
    // being switched.
    const QSignalBlocker blocker(toggle);
    toggle->setChecked(background != nullptr);
  }
  // Sent last, when background is final, because the window update decides from it whether the
  // panel is shown.
  notifyFunctionChanged();
}

// ---- view modes -----------------------------------------------------------------------------

QVYRFuncView::QVYRFuncView(QVYRGraphicsEditorScene* scene, QObject* parent) : QVYRGraphicsEditorFunction(scene, parent) {
  const struct {
    const char* text;
    const char* member;
    const char* icon;
    const char* shortcut;
  } actions[] = {{"&Edit", SLOT(activateEdit(bool)), ":/edit.png", "Ctrl+E"},
                 {"&Scroll by Hand", SLOT(activateScroll(bool)), ":/scroll.png", "Ctrl+S"},
                 {"&Zoom", SLOT(activateZoom(bool)), ":/zoom.png", "Ctrl+U"}};
  // The actions are created in the order edit, scroll, zoom, which syncChecks relies on when it
  // pairs them with its three conditions.
  for (const auto& a : actions) {
    QAction* action = createAction(this, fn(a.text), a.member, 1, false, true);
    action->setIcon(QIcon(QString::fromLatin1(a.icon)));
    action->setShortcut(QKeySequence(tr(a.shortcut)));
    modes.append(action);
  }
  setEventMask(0x10);
  setMode(0);
}

// Derives the check marks from the mode word, so the word is the single source of the state. The
// signals are blocked, because the slots would otherwise take the correction for a click and set
// the mode again.
void QVYRFuncView::syncChecks() {
  const bool checked[] = {mode == 0, (mode & ScrollMode) != 0, (mode & ZoomMode) != 0};
  for (int i = 0; i < modes.size(); ++i) {
    const QSignalBlocker blocker(modes[i]);
    modes[i]->setChecked(checked[i]);
  }
}

void QVYRFuncView::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  syncChecks();
  QMainWindow* w = window;
  if (!w) return;
  if (QMenu* menu = findOrCreateMenu(w, {fn("&View")}, remove))
    for (QAction* a : modes) updateMenuAction(menu, a, remove);
  if (QToolBar* bar = findOrCreateToolBar(w, fn("View"), remove))
    for (QAction* a : modes) updateToolBarAction(bar, a, remove);
}

// Brings one view in line with the mode word. It serves lasting state, such as drag mode and
// cursor, as well as a single zoom step, which is present only while zoomStep is running.
void QVYRFuncView::updateViewAttributes(QVYRGraphicsEditorView* view, bool remove) {
  if (!view) return;
  if (remove) {
    view->setDragMode(QGraphicsView::NoDrag);
    view->showRubberBand(false);
    view->viewport()->unsetCursor();
    return;
  }
  view->setDragMode((mode & ScrollMode) ? QGraphicsView::ScrollHandDrag : QGraphicsView::NoDrag);
  view->showRubberBand((mode & Dragging) != 0);
  // The pointer is null for a step without a rectangle, which zoomTo has to accept; the direction
  // comes from the ZoomOut bit.
  if (mode & StepPending) view->zoomTo(pendingRect, (mode & ZoomOut) != 0);
  if (mode & ZoomMode) {
    const QPixmap picture(QString::fromLatin1((mode & ZoomOut) ? ":/zoomout.png" : ":/zoomin.png"));
    view->viewport()->setCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
  } else if (!(mode & ScrollMode)) {
    // In scroll mode the cursor is left alone, because the view's hand drag mode brings its own.
    view->viewport()->unsetCursor();
  }
}

// Replaces the whole word, so the passing bits for dragging, direction and a pending step are
// dropped with it. The event mask is widened in scroll and zoom mode and narrow in edit mode,
// where the other tools need the mouse.
void QVYRFuncView::setMode(quint32 word) {
  mode = word;
  syncChecks();  // also without a window
  notifyFunctionChanged();
  setEventMask((mode & (ScrollMode | ZoomMode)) ? 0x3F : 0x10);
}

void QVYRFuncView::activateEdit(bool on) {
  // Clicking the checked Edit action unchecks it while the mode is already 0. That case does not
  // return here but sets mode 0 again, which restores the mark.
  if (on == (mode == 0)) return;
  setMode(0);  // unchecking Edit in edit mode only checks it again
}

// Unchecking the action leads back to edit mode, so there is no state without a mode.
void QVYRFuncView::activateScroll(bool on) {
  if (on == ((mode & ScrollMode) != 0)) return;
  setMode(on ? ScrollMode : 0);
}

// Shift held alone while the mode is switched on starts it in the zoom-out direction, as the key
// press itself came before this tool was listening for the cursor.
void QVYRFuncView::activateZoom(bool on) {
  if (on == ((mode & ZoomMode) != 0)) return;
  if (!on)
    setMode(0);
  else
    setMode(QApplication::keyboardModifiers() == Qt::ShiftModifier ? (ZoomMode | ZoomOut) : ZoomMode);
}

// The step exists only during the notification: the bit and the pointer are set, the views act on
// them, and both are cleared. Left standing, they would zoom again at the next view update. The
// rectangle has to live only as long as this call.
void QVYRFuncView::zoomStep(const QRectF* pending) {
  mode |= StepPending;
  pendingRect = pending;
  notifyFunctionChanged();
  pendingRect = nullptr;
  mode &= ~quint32(StepPending);
}

void QVYRFuncView::keyPressEvent(QKeyEvent* event) {
  // Keys are left alone while a zoom rectangle is being drawn, so the direction cannot change
  // under the drag.
  if (mode & Dragging) return;
  const int key = event->key();
  if (key == Qt::Key_Shift) {
    // Shift turns the zoom cursor round in zoom mode only; in edit mode it is
    // left to the other tools.
    if ((mode & ZoomMode) && !(mode & ZoomOut)) {
      mode |= ZoomOut;
      notifyFunctionChanged();
      event->accept();
    }
    return;
  }
  if (key != Qt::Key_D && key != Qt::Key_U) return;
  // D zooms out and U zooms in for one step, independent of the direction in force. The old
  // direction is kept here and put back afterwards: in zoom-out mode U clears the bit, steps in,
  // and the bit returns together with its cursor.
  const quint32 before = mode & ZoomOut;
  if (key == Qt::Key_D)
    mode |= ZoomOut;
  else
    mode &= ~quint32(ZoomOut);
  zoomStep(nullptr);
  if ((mode & ZoomOut) != before) {
    mode = (mode & ~quint32(ZoomOut)) | before;
    notifyFunctionChanged();
  }
  event->accept();
}

// Releasing Shift turns the zoom direction back to in, the counterpart of the Shift case in
// keyPressEvent.
void QVYRFuncView::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Shift && (mode & ZoomOut)) {
    mode &= ~quint32(ZoomOut);
    notifyFunctionChanged();
  }
  event->accept();
}

void QVYRFuncView::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }
void QVYRFuncView::mouseMoveEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }

// Only marks the drag; the views then show the rubber band through updateViewAttributes. The event
// is taken for the other buttons too, so they do not start something else in this mode.
void QVYRFuncView::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() == Qt::LeftButton && (mode & ZoomMode)) {
    mode |= Dragging;
    notifyFunctionChanged();
  }
  event->accept();
}

void QVYRFuncView::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() == Qt::LeftButton && (mode & ZoomMode)) {
    // The drag bit goes before the zoom step, so the same notification that zooms also hides the
    // rubber band.
    mode &= ~quint32(Dragging);
    // Normalized, because the user may drag towards any corner. A click without movement gives a
    // rectangle of no size, which is still passed as a rectangle and not as null.
    rect = QRectF(event->buttonDownScenePos(Qt::LeftButton), event->scenePos()).normalized();
    zoomStep(&rect);
  }
  event->accept();
}

// ---- fit in view ----------------------------------------------------------------------------

QVYRffFuncCharFitInView::QVYRffFuncCharFitInView(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene,
                                                 QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  addCommand(fn("&Reset"), SLOT(fitInView()), 0, nullptr, tr("Ctrl+R"));
  commandMenu = QStringList{fn("&View")};
}

void QVYRffFuncCharFitInView::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffCharacterFunction::itemChanged(item, oldRect);
  // Asks for a view update only while the loaded glyph has not been fitted. Edits of a fitted
  // glyph therefore leave the user's zoom and scroll position alone.
  if (item && item == characterItem() && !(fittedGlyph != noindex && fittedGlyph == glyphId())) notifyFunctionChanged();
}

void QVYRffFuncCharFitInView::updateViewAttributes(QVYRGraphicsEditorView* view, bool remove) {
  QVYRffCharacterItem* item = characterItem();
  if (remove || !item || !view || (fittedGlyph != noindex && fittedGlyph == glyphId())) return;
  view->setZoomFactor(1);
  // The character box taken as the font box for the fitting.
  const unsigned saved = item->showFlags();
  item->setShowFlags((saved & ~0x60u) | 0x10u);
  view->centerOn(item->mapToScene(item->charBoxRect()).boundingRect().center());
  item->setShowFlags(saved);
  // Marks the glyph as fitted; further updates return early until another glyph is loaded or
  // fitInView clears the mark.
  fittedGlyph = glyphId();
}

void QVYRffFuncCharFitInView::fitInView() {
  if (!scene()) return;
  // The mark has to be cleared before the notification, otherwise the update would find the glyph
  // already fitted and do nothing.
  fittedGlyph = noindex;
  if (QVYRffCharacterItem* item = characterItem())
    notifyItemChanged(item, item->boundingRect());
  else
    notifyFunctionChanged();
}

// ---- matrix transformations -----------------------------------------------------------------

QVYRffFuncCharTransform::QVYRffFuncCharTransform(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene,
                                                 QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {}

// Returns 1 if there is something to apply: a matrix other than identity and a selection mode from
// 1 to 4. setMatrix compares this answer before and after a change to find out whether the execute
// buttons need an update.
int QVYRffFuncCharTransform::executable() {
  if (matrix.isIdentity() || !selectionModeInRange(1, 4, true)) return 0;
  return 1;
}

// The tool keeps its matrix in scene coordinates, as drags and panels produce it, while the points
// are stored in font units. This converts it through the glyph's own transform; without an item it
// is identity and moves nothing.
QTransform QVYRffFuncCharTransform::outlineMatrix() const {
  QVYRffCharacterItem* item = characterItem();
  if (!item) return QTransform();
  return item->QVYRffCharacter::transform().toFontMatrix(matrix);
}

// Called with the outline being edited and returns the same pointer, which the edit step then
// takes as its result; null passes through.
QVYROutline* QVYRffFuncCharTransform::editOutline(QVYROutline* o) {
  if (!o) return nullptr;
  o->shiftSelectedPoints(outlineMatrix(), options);
  return o;
}

QPointF QVYRffFuncCharTransform::selectionCentre() const {
  QVYRffCharacterItem* item = characterItem();
  if (!item) return QPointF();
  return item->QVYRffCharacter::selectionRect().center();
}

// The angle is in degrees and the selection's centre stays fixed. For 90 degrees about (100, 0)
// the offsets are 100 and -100, so the point (200, 0) goes to (0 + 100, 200 - 100) = (100, 100).
QTransform QVYRffFuncCharTransform::rotationMatrix(double angle) const {
  const double t = angle * M_PI / 180.0, c = std::cos(t), s = std::sin(t);
  const QPointF p = selectionCentre();
  return affine(c, s, -s, c, p.x() * (1 - c) + p.y() * s, p.y() * (1 - c) - p.x() * s);
}

// The offset p * (1 - f) holds the centre: at a centre of 100 and a factor of 2, dx is -100, so
// 100 stays at 100 and 150 goes to 200.
QTransform QVYRffFuncCharTransform::scalingMatrix(double fx, double fy) const {
  const QPointF p = selectionCentre();
  return affine(fx, 0, 0, fy, p.x() * (1 - fx), p.y() * (1 - fy));
}

QTransform QVYRffFuncCharTransform::translationMatrix(double dx, double dy) { return affine(1, 0, 0, 1, dx, dy); }

QTransform QVYRffFuncCharTransform::moveMatrix(const QPointF& from, const QPointF& to) {
  return translationMatrix(to.x() - from.x(), to.y() - from.y());
}

void QVYRffFuncCharTransform::setMatrix(const QTransform& m) {
  // NaN never equals itself: such a matrix would bounce between tool and
  // panel and then reach the glyph's coordinates.
  if (!finiteMatrix(m) || sameMatrix(m, matrix)) return;
  // Asked before the matrix is replaced, because the answer depends on it. The signal then goes
  // out only when the tool becomes executable or stops being so, not at every step of a drag.
  const int before = executable();
  matrix = m;
  emit matrixChanged(matrix);
  const int after = executable();
  if (after != before) emit executableChanged(after);
}

QVYRffFuncCharAffineTransform::QVYRffFuncCharAffineTransform(QVYRffCharacterItem* item,
                                                             QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharTransform(item, scene, parent) {
  // The four one-shot commands come first, so they have the indices 0 to 3 that updateMainWindow
  // uses; the three modes follow and are also kept in modeActions.
  addCommand(fn("Turn &Left"), SLOT(turnLeft()), 0, ":/hammer.png");
  addCommand(fn("Turn &Right"), SLOT(turnRight()), 0, ":/hammer.png");
  addCommand(fn("S&tretch"), SLOT(stretch()), 0, ":/hammer.png");
  addCommand(fn("S&hrink"), SLOT(shrink()), 0, ":/hammer.png");
  modeActions[0] = addCommand(fn("&Scale Mode"), SLOT(activateScaleMode(bool)), 1, ":/scale.png");
  modeActions[1] = addCommand(fn("&Rotate Mode"), SLOT(activateRotateMode(bool)), 1, ":/rotate.png");
  modeActions[2] = addCommand(fn("&Affine Transformation Mode"), SLOT(activateAffineMode(bool)), 1, ":/affine.png");
  // A matrix typed in a panel reaches the frame this way. During a drag the frame already has the
  // matrix when the signal arrives.
  connect(this, &QVYRffFuncCharTransform::matrixChanged, this, &QVYRffFuncCharAffineTransform::setTemplateMatrix);
  updateActions();
}

QVYRffFuncCharAffineTransform::~QVYRffFuncCharAffineTransform() { removeTemplate(); }

// Unsets the cursors as well, since a view would otherwise keep the last handle's cursor after the
// handles are gone. The item leaves its scene before it is deleted, and the null pointer tells the
// mouse handlers that there is no frame.
void QVYRffFuncCharAffineTransform::removeTemplate() {
  if (!frame) return;
  if (QGraphicsScene* s = frame->scene()) {
    for (QGraphicsView* v : s->views()) v->viewport()->unsetCursor();
    s->removeItem(frame);
  }
  delete frame;
  frame = nullptr;
}

void QVYRffFuncCharAffineTransform::updateActions() {
  const bool on = selectionModeInRange(1, 4, true);
  for (QAction* a : commands) a->setEnabled(on);
}

// Rebuilds the frame for the present mode and selection. It is thrown away and made anew because
// its rectangle and preview are computed once, in its constructor. The matrix survives: it is
// fetched from the old frame, cut down to what the mode can express, and given to the new one.
void QVYRffFuncCharAffineTransform::updateTemplate() {
  if (frame) {
    matrix = frame->templateMatrix();
    removeTemplate();
  }
  double sx = 1, sy = 1, dx = 0, dy = 0, angle = 0, cx = 0, cy = 0;
  switch (mode) {
    case 1:
      // Scale mode keeps factors and offsets and drops shear and rotation, so a matrix left from
      // another mode still fits the panel's four fields.
      isScaleTranslation(matrix, &sx, &sy, &dx, &dy);
      matrix = affine(sx, 0, 0, sy, dx, dy);
      break;
    case 2:
      // Rotation mode keeps the angle but turns about the centre of the present selection, not the
      // old one. A matrix that is no pure rotation starts over as identity. The angle is in
      // radians here and rotationMatrix takes degrees.
      matrix = isRotation(matrix, &angle, &cx, &cy) ? rotationMatrix(angle * 180 / M_PI) : QTransform();
      break;
    case 4: break;
    // Without a mode the matrix is given up, so the next mode starts from identity.
    default: matrix = QTransform(); break;
  }
  if (mode == 1 || mode == 2 || mode == 4) {
    frame = new QVYRAffineTemplate(characterItem(), mode);
    frame->setTransform(matrix);
    if (QVYRGraphicsEditorScene* s = scene()) {
      s->addEditorItem(frame);
      s->itemChanged(frame, frame->boundingRect());
      // Moves without a button reach the tool, so the cursor can follow the handles.
      for (QGraphicsView* v : s->views()) v->viewport()->setMouseTracking(true);
    }
  }
  // The mouse events are asked for only while a frame exists, so the tool does not stand in the
  // way of selecting and dragging otherwise.
  setEventMaskBits(frame != nullptr, 0x0F);
  notifyFunctionChanged();
}

// Does nothing if the state is already as asked. When the user goes from one mode to another, the
// off signal of the mode left behind may arrive late; it then finds another mode set and does not
// disturb it.
void QVYRffFuncCharAffineTransform::activateScaleMode(bool on) {
  if (on == (mode == 1)) return;
  mode = on ? 1 : 0;
  updateTemplate();
}

void QVYRffFuncCharAffineTransform::activateRotateMode(bool on) {
  if (on == (mode == 2)) return;
  mode = on ? 2 : 0;
  updateTemplate();
}

void QVYRffFuncCharAffineTransform::activateAffineMode(bool on) {
  if (on == (mode == 4)) return;
  mode = on ? 4 : 0;
  // Affine mode works on contours or more, so point selection is raised to mode 2. This comes
  // before updateTemplate, because the frame is built from the selection.
  if (on) clampSelectionMode(2, 4);
  updateTemplate();
}

// Follows the selection of the edited glyph. If the selection mode no longer suits the tool mode,
// the activation slot is called with false and removes the frame. If it does, that call changes
// nothing, and the frame is rebuilt explicitly for the new selection.
void QVYRffFuncCharAffineTransform::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffFuncCharTransform::itemChanged(item, oldRect);
  if (!item || item != characterItem()) return;
  if (mode == 1) {
    activateScaleMode(selectionModeInRange(1, 4, true));
    if (mode == 1) updateTemplate();
  } else if (mode == 2) {
    activateRotateMode(selectionModeInRange(1, 4, true));
    if (mode == 2) updateTemplate();
  } else if (mode == 4) {
    activateAffineMode(selectionModeInRange(2, 4, true));
    if (mode == 4) updateTemplate();
  }
  updateActions();
}

void QVYRffFuncCharAffineTransform::attachToScene(bool remove) {
  QVYRffFuncCharTransform::attachToScene(remove);
  for (QAction* a : modeActions) updateGroupAction(glyphtools::transformationGroup(), a, remove);
  // The frame must not outlive the tool's stay in the scene; with mode 0, updateTemplate removes
  // it and makes no new one.
  if (remove && frame) {
    mode = 0;
    updateTemplate();
  }
}

void QVYRffFuncCharAffineTransform::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QMainWindow* w = window;
  if (!w) return;
  const int modes[3] = {1, 2, 4};
  if (!remove)
    for (int i = 0; i < 3; ++i) {
      // The marks are set from the mode with signals blocked, so that correcting them does not
      // call the activation slots again.
      const QSignalBlocker blocker(modeActions[i]);
      modeActions[i]->setChecked(mode == modes[i]);
    }
  // The mode actions, then the one-shot actions, in the menu; the modes in the tool bar.
  if (QMenu* menu = findOrCreateMenu(w, glyphtools::transformationMenu(), remove)) {
    for (QAction* a : modeActions) updateMenuAction(menu, a, remove);
    for (int i = 0; i < 4; ++i) updateMenuAction(menu, commands[i], remove);
  }
  if (QToolBar* bar = findOrCreateToolBar(w, glyphtools::characterToolBar(), remove))
    for (QAction* a : modeActions) updateToolBarAction(bar, a, remove);
  const char* titles[3] = {"Scale", "Rotate", "Affine Transformation"};
  for (int i = 0; i < 3; ++i) {
    // At most one of the three panels stays: the one whose mode is active. The others are removed
    // in the same pass, and with mode 0 they all are.
    const bool drop = remove || mode != modes[i];
    QVYRffTransformDockWidget* dock = nullptr;
    if (i == 0) dock = findOrCreateDockWidget<QVYRffScaleDockWidget>(w, fn(titles[i]), drop);
    if (i == 1) dock = findOrCreateDockWidget<QVYRffRotateDockWidget>(w, fn(titles[i]), drop);
    if (i == 2) dock = findOrCreateDockWidget<QVYRffAffineDockWidget>(w, fn(titles[i]), drop);
    if (!dock) continue;
    // A panel made just now is shown with the mode; one the user hid stays hidden.
    if (!dock->function()) dock->show();
    // Bound anew, so the panel shows the matrix the tool keeps now.
    dock->setFunction(this);
  }
  updateActions();
}

void QVYRffFuncCharAffineTransform::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (frame) {
    // Buttons and modifiers are kept from the press, because at the release Qt's buttons() no
    // longer contains the button that was let go, and the user may have released the modifier
    // first.
    buttons = event->buttons();
    modifiers = event->modifiers();
    frame->startDrag(event->scenePos());
  }
  event->accept();
}

void QVYRffFuncCharAffineTransform::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  if (frame) {
    // The cursor is updated before the drag and also without one. The matrix reaches the tool, and
    // from there the panel, only if dragTo reports a change.
    frame->updateCursor(event->scenePos());
    if (frame->isDragging() && frame->dragTo(event->scenePos())) setMatrix(frame->templateMatrix());
  }
  event->accept();
}

void QVYRffFuncCharAffineTransform::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  if (frame) {
    // How the drag began decides what its end does. The right button or Shift applies the matrix
    // and resets it; the middle button or Ctrl applies it and keeps it, so it can be applied
    // again. A plain left drag only sets up the matrix for the panel's button. If both cases hold,
    // reset wins.
    const bool reset = buttons == Qt::RightButton || modifiers == Qt::ShiftModifier;
    const bool keep = buttons == Qt::MiddleButton || modifiers == Qt::ControlModifier;
    if ((reset || keep) && executable()) {
      if (reset)
        transformAndReset();
      else
        transform();
    }
    // A step rebuilt the handles; they end the drag either way.
    if (frame) frame->endDrag();
    buttons = Qt::NoButton;
    modifiers = Qt::NoModifier;
  }
  event->accept();
}

void QVYRffFuncCharAffineTransform::setTemplateMatrix(const QTransform& m) {
  if (frame) frame->setTemplateMatrix(m);
}

// The order matters: the edit reads the matrix, so it may be set to identity only afterwards. The
// reset also brings the frame and the panel back and disables the execute button.
void QVYRffFuncCharAffineTransform::transformAndReset() {
  transform();
  setMatrix(QTransform());
}

// The label names the step in the undo history after the mode. It is cleared again afterwards, so
// a later edit does not carry it by accident.
void QVYRffFuncCharAffineTransform::transform() {
  const char* label = "matrix transformation";
  if (mode == 1) label = "scale";
  if (mode == 2) label = "rotate";
  if (mode == 4) label = "affine transformation";
  setEditLabel(tr(label));
  executeEditOutline();
  setEditLabel(QString());
}

// Shared by the four one-shot commands: kind 0 takes the value as an angle in degrees, other kinds
// as a factor for both axes. The selection is widened to contours before the matrix is built, as
// the matrix depends on the selection's centre.
void QVYRffFuncCharAffineTransform::applyNow(const char* label, int kind, double value) {
  setEditLabel(tr(label));
  clampSelectionMode(2, 4);
  setMatrix(kind == 0 ? rotationMatrix(value) : scalingMatrix(value, value));
  executeEditOutline();
  setEditLabel(QString());
}

// A positive angle turns left, a negative one right. The factors of stretch and shrink are inverse
// to each other, 1.25 * 0.8 = 1, so one takes back the other apart from rounding.
void QVYRffFuncCharAffineTransform::turnLeft() { applyNow(QT_TR_NOOP("turn left 30 degree"), 0, 30.0); }
void QVYRffFuncCharAffineTransform::turnRight() { applyNow(QT_TR_NOOP("turn right 30 degree"), 0, -30.0); }
void QVYRffFuncCharAffineTransform::stretch() { applyNow(QT_TR_NOOP("stretch to 125%"), 1, 1.25); }
void QVYRffFuncCharAffineTransform::shrink() { applyNow(QT_TR_NOOP("shrink to 80%"), 1, 0.8); }

// ---- mirror ---------------------------------------------------------------------------------

QVYRffFuncCharMirror::QVYRffFuncCharMirror(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent) {
  addCommand(fn("Mirror"), SLOT(activateFunction(bool)), 1, ":/mirror.png");
  commandMenu = glyphtools::transformationMenu();
  commandToolBar = glyphtools::characterToolBar();
  updateEditLabel();
}

// The label belongs to the axis and names the undo step. It is set when the axis changes, not when
// the edit runs, so the constructor has to call this once as well.
void QVYRffFuncCharMirror::updateEditLabel() {
  switch (axisDirection) {
    case 1: setEditLabel(tr("mirror left to right")); break;
    case 2: setEditLabel(tr("mirror top to bottom")); break;
    case 3: setEditLabel(tr("mirror top left to bottom right")); break;
    default: setEditLabel(tr("mirror")); break;
  }
}

// Emits only on a change, so the mirror dock can report an axis and receive it back without an
// endless exchange.
void QVYRffFuncCharMirror::setAxisDirection(long axis) {
  if (axis == axisDirection) return;
  axisDirection = axis;
  updateEditLabel();
  emit AxisDirectionChanged(axisDirection);
}

void QVYRffFuncCharMirror::activateFunction(bool on) {
  if (on) {
    const int m = selectionMode();
    // Mirroring needs at least whole contours, so with no mode or with single points the selection
    // is raised to mode 2 when the tool is switched on.
    if (m == 0 || m == 1) setSelectionMode(2, true);
  }
  notifyFunctionChanged();
}

void QVYRffFuncCharMirror::attachToScene(bool remove) {
  QVYRffFuncCharCommands::attachToScene(remove);
  updateGroupAction(glyphtools::transformationGroup(), toolAction(), remove);
}

void QVYRffFuncCharMirror::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffFuncCharCommands::itemChanged(item, oldRect);
  if (!item || item != characterItem() || !toolAction() || !toolAction()->isChecked()) return;
  // The edited glyph changed while the tool is on: either the dock learns anew whether it can
  // execute, or, if the selection fell back to points or nothing, the tool is switched off.
  if (selectionMode() > 1)
    emit executableChanged(executable());
  else
    toolAction()->setChecked(false);
}

void QVYRffFuncCharMirror::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QVYRffFuncCharCommands::updateMainWindow(window, remove);
  QMainWindow* w = window;
  const bool active = toolAction() && toolAction()->isChecked();
  // The dock exists only while the tool is checked, so the same call that creates it removes it
  // after the tool has been switched off.
  auto* dock = findOrCreateDockWidget<QVYRffMirrorDockWidget>(w, fn("Mirror"), remove || !active);
  if (!dock) return;
  dock->setMirrorAxis(axisDirection);
  dock->enableExecButton(executable());
  connect(dock, &QVYRffMirrorDockWidget::axis_direction_changed, this, &QVYRffFuncCharMirror::setAxisDirection);
  connect(dock, &QVYRffMirrorDockWidget::execButtonClicked, this, &QVYRffCharacterFunction::executeEditOutline);
  connect(this, &QVYRffFuncCharMirror::AxisDirectionChanged, dock, &QVYRffMirrorDockWidget::setMirrorAxis);
  connect(this, &QVYRGraphicsEditorFunction::executableChanged, dock, &QVYRffMirrorDockWidget::enableExecButton);
}

// Reflects the selected points inside their own bounding box, so the box stays where it is and
// only its contents turn round. Without points or a selection, or if the outline is not valid or
// cannot hold the points, it comes back unchanged.
QVYROutline* QVYRffFuncCharMirror::editOutline(QVYROutline* o) {
  const int n = o ? o->pointCount() : 0;
  if (n <= 0 || o->selection().rangeCount() == 0 || !o->isValid() || !o->canHold(n)) return o;
  o->saveOrigin();
  // The box of the flagged points, off-curve points included.
  const int* flags = o->selectedPointFlags();
  float* x = o->xCoordinates();
  float* y = o->yCoordinates();
  bool any = false;
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  for (int i = 0; flags && i < n; ++i) {
    if (!flags[i]) continue;
    // The first flagged point starts the box. Starting from 0 instead would pull the box to the
    // origin for glyphs that lie away from it.
    if (!any) {
      x0 = x1 = x[i];
      y0 = y1 = y[i];
      any = true;
    }
    x0 = std::min(x0, x[i]);
    x1 = std::max(x1, x[i]);
    y0 = std::min(y0, y[i]);
    y1 = std::max(y1, y[i]);
  }
  // A reflection at the middle of the box is x' = (x0 + x1) - x. For a box from 100 to 300 the sum
  // is 400, so 100 goes to 300 and 250 to 150. The sum is formed in double and rounded once.
  const float sx = float(double(x0) + double(x1)), sy = float(double(y0) + double(y1));
  for (int i = 0; any && i < n; ++i) {
    if (!flags[i]) continue;
    // Axis 3 passes both tests, which amounts to a half turn about the middle of the box. Other
    // values than 1 to 3 move nothing.
    if (axisDirection == 1 || axisDirection == 3) x[i] = sx - x[i];
    if (axisDirection == 2 || axisDirection == 3) y[i] = sy - y[i];
  }
  // The derived data is computed from the mirrored points before the origin saved at the start is
  // put back.
  o->recalculate();
  o->restoreOrigin();
  return o;
}

// ---- selection ------------------------------------------------------------------------------

QVYRffFuncCharSelect::QVYRffFuncCharSelect(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene, QObject* parent)
    : QVYRffFuncCharCommands(item, scene, parent), group(new QActionGroup(this)) {
  group->setExclusive(true);
  // The group reports clicks through triggered, which Qt does not send for setChecked. Marks set
  // by syncModeActions therefore do not set the selection mode again.
  connect(group, &QActionGroup::triggered, this, &QVYRffFuncCharSelect::setSelectionMode);
  const struct {
    const char* text;
    const char* icon;
  } modes[] = {{"Select Points", ":/selpoint.png"},
               {"Select Contours", ":/selcont.png"},
               {"Select Contour Groups", ":/selgroup.png"},
               {"Select Character", ":/selchar.png"}};
  // The order of the list gives the selection modes: index 0 to 3 stands for mode 1 to 4, which
  // syncModeActions and setSelectionMode both count on.
  for (const auto& m : modes) {
    QAction* a = addCommand(fn(m.text), nullptr, 1, m.icon);
    group->addAction(a);
    modeActions.append(a);
  }
  selectAll = addCommand(fn("Select All"), SLOT(selectAllPoints()), 0, ":/selall.png", tr("Ctrl+A"));
  commandMenu = QStringList{fn("&Edit")};
  commandToolBar = fn("Selection");
  setEventMaskBits(true, 0x01 | 0x04 | 0x08);
}

void QVYRffFuncCharSelect::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffCharacterFunction::itemChanged(item, oldRect);
  if (item && item == characterItem()) syncModeActions();
}

void QVYRffFuncCharSelect::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QMainWindow* w = window;
  if (!w || modeActions.size() != 4 || !selectAll) return;
  // Only Select All goes into the menu, the four modes only into the tool bar; that is why the
  // base method, which puts the commands into both, is not called.
  if (QMenu* menu = findOrCreateMenu(w, commandMenu, remove)) updateMenuAction(menu, selectAll, remove);
  if (QToolBar* bar = findOrCreateToolBar(w, commandToolBar, remove))
    for (QAction* a : modeActions) updateToolBarAction(bar, a, remove);
  if (!remove) syncModeActions();
}

void QVYRffFuncCharSelect::updateViewAttributes(QVYRGraphicsEditorView* view, bool remove) {
  if (view) view->showRubberBand((state & Banding) && !remove);
}

void QVYRffFuncCharSelect::syncModeActions() {
  const int m = selectionMode();
  // Mode 0 or an unknown mode leaves the marks as they are, as the exclusive group has no button
  // for it. An already checked action needs nothing.
  if (m < 1 || m > 4 || modeActions.size() != 4 || modeActions[m - 1]->isChecked()) return;
  modeActions[m - 1]->setChecked(true);
}

void QVYRffFuncCharSelect::setSelectionMode(QAction* action) {
  // An action that is not in the list has index -1 and so gives 0, which is ignored.
  const int m = int(modeActions.indexOf(action)) + 1;
  if (m >= 1) QVYRffCharacterFunction::setSelectionMode(m, true);
}

namespace {

// No modifier or Shift alone: the gestures the selection tool knows.
bool plainOrShift(Qt::KeyboardModifiers m) { return m == Qt::NoModifier || m == Qt::ShiftModifier; }

QVYROutlineSelection asSelection(const vyrselection<unsigned long>& picked) {
  // Wraps picked points as a selection of mode 1, plain points, so the set operators below can
  // combine it with the current selection point by point.
  QVYROutlineSelection s(1);
  s.add(picked);
  return s;
}

// The ranges of s under the mode of the outline's selection.
void setRanges(QVYROutline* o, const QVYROutlineSelection& ranges) {
  QVYROutlineSelection s(o->selection().mode());
  s.add(ranges);
  o->setSelection(s);
}

}  // namespace

// Starts a gesture and records it in state, which the release reads. A press on nothing begins a
// rubber band; a press on a point changes the selection at once. An ignored event goes on to the
// next tool, which may start moving the points.
void QVYRffFuncCharSelect::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !plainOrShift(event->modifiers())) {
    event->ignore();
    return;
  }
  const bool shift = event->modifiers() == Qt::ShiftModifier;
  state = shift ? (Clicking | Toggling) : Clicking;
  event->accept();
  QVYRffCharacterItem* item = characterItem();
  vyrselection<unsigned long> picked;
  QVYROutline* o = pickPointAt(event, picked, 5);
  if (!o || !item || picked.rangeCount() == 0) {
    state |= Banding;
    notifyFunctionChanged();
    return;
  }
  const QVYROutlineSelection pick = asSelection(picked);
  // A copy taken before a change, so the sets below are formed from the selection as it was at the
  // press.
  const QVYROutlineSelection current = o->selection();
  const bool selected = current.contains(picked.first(0));
  if (!shift) {
    // A press on a selected point keeps the selection for a later drag.
    if (!selected && item->beginChange()) {
      setRanges(o, pick);
      item->endChange();
    }
    event->ignore();
  } else if (item->beginChange()) {
    // With Shift a selected point is removed and the event stays accepted, as there is nothing to
    // drag; an unselected point is added and the event is passed on, so it can be moved right
    // away.
    if (selected) {
      setRanges(o, current & ~pick);
    } else {
      setRanges(o, current | pick);
      event->ignore();
    }
    item->endChange();
  }
  // Remembers that another tool may have taken the gesture. The release must then be passed on as
  // well, or that tool would not learn that its drag has ended.
  if (!event->isAccepted()) state |= PassedOn;
}

void QVYRffFuncCharSelect::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !plainOrShift(event->modifiers())) {
    event->ignore();
    return;
  }
  const bool shift = event->modifiers() == Qt::ShiftModifier;
  state = shift ? (DoubleClicking | Toggling) : DoubleClicking;
  event->accept();
  QVYRffCharacterItem* item = characterItem();
  vyrselection<unsigned long> picked;
  QVYROutline* o = pickContourAt(event, picked, 1000000);
  if (!o || !item || !item->beginChange()) return;
  const QVYROutlineSelection pick = asSelection(picked);
  const QVYROutlineSelection current = o->selection();
  // A plain double click selects the contour alone. With Shift it works on the contour as a whole:
  // if all its points are selected they are removed, otherwise the missing ones are added. With 5
  // to 6 selected in a contour from 4 to 7 the result is 4 to 7, and the next one clears them.
  if (!shift)
    setRanges(o, pick);
  else if ((current & pick) == pick)
    setRanges(o, current & ~pick);
  else
    setRanges(o, current | pick);
  item->endChange();
}

// Ends the gesture the press began, according to state. A release without a known press is passed
// on, and state is cleared in the end so the next press starts afresh.
void QVYRffFuncCharSelect::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  if ((state & Clicking) && (state & PassedOn)) {
    // The tool that took the press (a drag) ends its gesture with the release.
    event->ignore();
  } else if (state & Clicking) {
    event->accept();
    if (state & Banding) {
      QVYRffCharacterItem* item = characterItem();
      vyrselection<unsigned long> picked;
      if (QVYROutline* o = pickPointsInRect(event, picked, Qt::LeftButton, 0); o && item) {
        const QVYROutlineSelection pick = asSelection(picked);
        const QVYROutlineSelection current = o->selection();
        // Without Shift the band replaces the selection, and an empty band clears it; if both are
        // empty no change is opened. With Shift the two sets are combined by exclusive or: 1 to 5
        // selected and 4 to 8 in the band leave 1 to 3 and 6 to 8.
        if (!(state & Toggling)) {
          if ((pick.rangeCount() > 0 || current.rangeCount() > 0) && item->beginChange()) {
            setRanges(o, pick);
            item->endChange();
          }
        } else if (pick.rangeCount() > 0 && item->beginChange()) {
          // Points inside the band change state, all others keep theirs.
          setRanges(o, (current | pick) & ~(current & pick));
          item->endChange();
        }
      }
      // Cleared before the notification, because the views read this bit to decide whether they
      // still show the rubber band.
      state &= ~Banding;
      notifyFunctionChanged();
    }
  } else if (state & DoubleClicking) {
    event->accept();
  } else {
    event->ignore();
  }
  state = 0;
}

// ---- quick mode -----------------------------------------------------------------------------

QVYRffFuncCharQuickMode::QVYRffFuncCharQuickMode(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene,
                                                 QObject* parent)
    : QVYRffFuncCharTransform(item, scene, parent) {
  // Shift Smooth is command 0 and Quick Mode command 1, although menu and tool bar show them the
  // other way round.
  addCommand(fn("Shift Smooth"), SLOT(updateActivity()), 1, ":/shiftsmooth.png");
  addCommand(fn("Quick Mode"), SLOT(updateActivity()), 1 | 2, ":/quickmode.png");
  commandMenu = glyphtools::transformationMenu();
  commandToolBar = glyphtools::characterToolBar();
  updateActivity();
}

// A drag that was not finished may have left its snapshot behind, so it is released here too.
QVYRffFuncCharQuickMode::~QVYRffFuncCharQuickMode() { dropSnapshot(); }

bool QVYRffFuncCharQuickMode::smooth() const { return shiftSmoothAction() && shiftSmoothAction()->isChecked(); }

// Carries the state of the Shift Smooth action into bit 1 of the options that shiftSelectedPoints
// receives and leaves the other bits untouched.
void QVYRffFuncCharQuickMode::takeMoveOptions() { options = smooth() ? (options | 1u) : (options & ~1u); }

void QVYRffFuncCharQuickMode::dropSnapshot() {
  if (snapshot) kxb_delete(&snapshot);
  snapshot = nullptr;
}

// The tool asks for mouse and key events while at least one of its two actions is on. Smooth
// shifting works on single points, so it forces selection mode 1, while quick mode accepts modes 1
// to 4.
void QVYRffFuncCharQuickMode::updateActivity() {
  const bool quick = quickModeAction() && quickModeAction()->isChecked();
  setEventMaskBits(smooth() || quick, 0x1F);
  if (smooth())
    clampSelectionMode(1, 1);
  else
    clampSelectionMode(1, 4);
}

void QVYRffFuncCharQuickMode::itemChanged(QVYRGraphicsEditorItem* item, const QRectF& oldRect) {
  QVYRffFuncCharTransform::itemChanged(item, oldRect);
  // If the user chooses another selection mode, smooth shifting no longer applies and is switched
  // off, instead of forcing the selection back to points.
  if (item && item == characterItem() && smooth() && selectionMode() != 1) shiftSmoothAction()->setChecked(false);
}

void QVYRffFuncCharQuickMode::attachToScene(bool remove) {
  QVYRffFuncCharTransform::attachToScene(remove);
  for (QAction* a : commands) updateGroupAction(glyphtools::transformationGroup(), a, remove);
}

void QVYRffFuncCharQuickMode::updateMainWindow(QVYRGraphicsEditorMainWindow* window, bool remove) {
  QMainWindow* w = window;
  if (!w || commands.size() != 2) return;
  const QAction* order[] = {quickModeAction(), shiftSmoothAction()};
  if (QMenu* menu = findOrCreateMenu(w, commandMenu, remove))
    for (const QAction* a : order) updateMenuAction(menu, const_cast<QAction*>(a), remove);
  if (QToolBar* bar = findOrCreateToolBar(w, commandToolBar, remove))
    for (const QAction* a : order) updateToolBarAction(bar, const_cast<QAction*>(a), remove);
}

QVYROutline* QVYRffFuncCharQuickMode::editOutline(QVYROutline* o) {
  if (!o) return nullptr;
  o->shiftSelectedPoints(outlineMatrix(), options);
  return o;
}

// Moves the selected points with the arrow keys by 1 outline unit, 10 with Shift or 0.1 with Alt.
// The event is ignored at first and accepted only after a move, so other keys and combinations
// reach the other tools.
void QVYRffFuncCharQuickMode::keyPressEvent(QKeyEvent* event) {
  event->ignore();
  // The keypad bit is removed because arrow keys may carry it, and it would make the comparisons
  // with single modifiers fail.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  double n = 0;
  if (mods == Qt::NoModifier)
    n = 1;
  else if (mods == Qt::ShiftModifier)
    n = 10;
  else if (mods == Qt::AltModifier)
    n = 0.1;
  const int key = event->key();
  if (n == 0 || (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down)) return;
  QVYRffCharacterItem* item = characterItem();
  QVYROutline* o = outline();
  if (!item || !o || o->selection().rangeCount() == 0) return;
  // n outline units as scene lengths; editOutline maps them back exactly.
  const QVYRCoordinateTransform& t = item->QVYRffCharacter::transform();
  // Turns outline units into a scene length: 10 units at a view scale of 0.5 and a unit scale of 1
  // give 5. A unit scale of 0 gives no step on that axis, and if nothing is left to move, no edit
  // step is made.
  const double sx = t.unitScaleX() != 0 ? n * t.viewScaleX() / t.unitScaleX() : 0;
  const double sy = t.unitScaleY() != 0 ? n * t.viewScaleY() / t.unitScaleY() : 0;
  QPointF d;
  QString label;
  switch (key) {
    case Qt::Key_Left:
      label = tr("key move left");
      d = QPointF(-sx, 0);
      break;
    case Qt::Key_Up:
      label = tr("key move up");
      d = QPointF(0, sy);
      break;
    case Qt::Key_Right:
      label = tr("key move right");
      d = QPointF(sx, 0);
      break;
    default:
      label = tr("key move down");
      d = QPointF(0, -sy);
      break;
  }
  if (d.x() == 0 && d.y() == 0) return;
  setEditLabel(label);
  // Matrix and options have to be in place before executeEditOutline, because editOutline reads
  // both from the tool. The label is set beforehand for the same reason and cleared afterwards.
  setMatrix(QTransform::fromTranslate(d.x(), d.y()));
  takeMoveOptions();
  executeEditOutline();
  event->accept();
  setEditLabel(QString());
}

// A plain left press only arms the tool; the drag itself begins with the first move. Changing a
// point's label with Ctrl and inserting a point with Ctrl and Alt happen at once and need quick
// mode. Other presses are passed on.
void QVYRffFuncCharQuickMode::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  event->ignore();
  if (event->button() != Qt::LeftButton) return;
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool quick = quickModeAction() && quickModeAction()->isChecked();
  if (mods == Qt::NoModifier) {
    event->accept();
    armed = true;
  } else if (quick && mods == Qt::ControlModifier) {
    changePointLabel(event->scenePos());
    event->accept();
  } else if (quick && mods == (Qt::ControlModifier | Qt::AltModifier)) {
    insertPoint(event->scenePos());
    event->accept();
  }
}

// Moves the selected points with the pointer as one edit step. The step is opened at the first
// move, so a mere click leaves no entry in the undo history.
void QVYRffFuncCharQuickMode::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  event->ignore();
  if (!armed || !(event->buttons() & Qt::LeftButton)) return;
  const QPointF p0 = event->buttonDownScenePos(Qt::LeftButton);
  QPointF q = event->scenePos();
  // Shift limits the move to the axis on which the pointer has gone further: an offset of (8, 3)
  // becomes (8, 0). It is read here and not at the press, so it can be pressed or released during
  // the drag.
  if (event->modifiers() & Qt::ShiftModifier) {
    // One axis only, decided anew at every move; a tie counts as horizontal.
    if (std::abs(q.y() - p0.y()) > std::abs(q.x() - p0.x()))
      q.setX(p0.x());
    else
      q.setY(p0.y());
  }
  if (!dragOutline) {
    takeMoveOptions();
    dragOutline = beginEdit((options & 1) ? tr("shift smooth") : tr("mouse move"));
    if (!dragOutline) return;
    dropSnapshot();
    // A copy of the points as they were at the press. Each move restores it and applies the full
    // offset, so rounding does not add up and an earlier position of the pointer leaves no trace.
    snapshot = kxb_duplicate(dragOutline->buffer());
  }
  // The offset counts from the press point, not from the last move, which fits the points restored
  // from the snapshot below.
  setMatrix(QTransform::fromTranslate(q.x() - p0.x(), q.y() - p0.y()));
  takeMoveOptions();
  // Every move starts from the points as they were at the press.
  if (snapshot) kxb_copy(dragOutline->buffer(), snapshot);
  // With the pointer back at its start the matrix moves nothing, so the curve data is refreshed
  // here to match the points just restored.
  if (matrix.isIdentity()) dragOutline->updateBezierData();
  // The edit may hand back another outline than it was given, so the result replaces the stored
  // pointer for the next move and the release.
  dragOutline = continueEdit(editOutline(dragOutline));
  event->accept();
}

void QVYRffFuncCharQuickMode::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  event->ignore();
  if (event->button() != Qt::LeftButton || !armed) return;
  // A press without a move has no outline and only disarms the tool. After a drag the step is
  // closed once, the snapshot is released and the pointer cleared, so the next drag opens its own
  // step.
  if (dragOutline) {
    endEdit(dragOutline);
    dropSnapshot();
    dragOutline = nullptr;
  }
  armed = false;
  event->accept();
}
