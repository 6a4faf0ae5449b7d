// The character hinting tool and its panel: the buttons' texts and states
// from the glyph's flags, and the flag steps they run.
#include "glypheditor/tools/charhinting.h"

#include <QPushButton>

#include "glypheditor/tools/paramtools.h"
#include "glyphmodel/characterscene.h"
#include "outline/kxb.h"
#include "outlinemodel/glyphoutline.h"

using namespace glyphtools;

// ---- panel ----------------------------------------------------------------------------------

QVYRffHintingWidget::QVYRffHintingWidget(QWidget* parent, Qt::WindowFlags flags) : QVYRFunctionWidget(parent, flags) {}

// Each bit drives its own button: 1 enables autohinting only, 3 enables both, and 0 disables both.
void QVYRffHintingWidget::enableActions(int bits) {
  ui.m_autohint_button->setEnabled(bits & AutohintButton);
  ui.m_orighint_button->setEnabled(bits & OrighintButton);
}

void QVYRffHintingWidget::setAutohintText(const QString& text) { ui.m_autohint_button->setText(text); }
void QVYRffHintingWidget::setOrighintText(const QString& text) { ui.m_orighint_button->setText(text); }

// ---- tool -----------------------------------------------------------------------------------

QVYRffFuncCharHinting::QVYRffFuncCharHinting(QVYRffCharacterItem* item, QVYRGraphicsEditorScene* scene,
                                             QObject* parent)
    : QVYRffFuncCharDockTool(item, scene, parent) {
  setupTool(fn("Character Hinting"), QIcon(QStringLiteral(":/hinting.png")), transformationMenu(),
            characterToolBar(), transformationGroup(), QVYROutlineSelection::NoOutline,
            QVYROutlineSelection::WholeGlyph);
}

void QVYRffFuncCharHinting::initWidget(QVYRffHintingWidget* w) {
  connect(w->form()->m_autohint_button, &QPushButton::clicked, this, &QVYRffFuncCharHinting::toggleAutohintFlag);
  connect(w->form()->m_orighint_button, &QPushButton::clicked, this, &QVYRffFuncCharHinting::toggleOrighintFlag);
  connect(this, &QVYRffFuncCharHinting::autohintTextChanged, w, &QVYRffHintingWidget::setAutohintText);
  connect(this, &QVYRffFuncCharHinting::orighintTextChanged, w, &QVYRffHintingWidget::setOrighintText);
  // The signals only report later changes, so the labels are filled once here.
  w->setAutohintText(autohintText());
  w->setOrighintText(orighintText());
}

// The label names the step to come, not the present state: with bit 4 set the glyph autohints and
// the button offers to switch it off.
QString QVYRffFuncCharHinting::autohintText() const {
  return (glyphFlags() & 4) ? tr("Autohinting Off") : tr("Autohinting On");
}

QString QVYRffFuncCharHinting::orighintText() const {
  return (glyphFlags() & 2) ? tr("Use Original Hints") : tr("Omit Original Hints");
}

// The base announces executability and ends early for an inactive tool; the texts are sent even
// then, as long as the change concerns the edited character.
void QVYRffFuncCharHinting::itemChanged(QVYRGraphicsEditorItem* changed, const QRectF& oldRect) {
  QVYRffFuncCharDockTool::itemChanged(changed, oldRect);
  if (changed && changed == characterItem()) {
    emit autohintTextChanged(autohintText());
    emit orighintTextChanged(orighintText());
  }
}

void QVYRffFuncCharHinting::setAutohintFlag(bool on) {
  // A flag that already has the wanted value starts no edit, so no step without effect is made.
  if (on == ((glyphFlags() & 4) != 0)) return;
  // The label is taken before the flag flips, so it describes this step; afterwards autohintText
  // would name the opposite one. Without an outline from beginEdit nothing changes.
  if (QVYROutline* o = beginEdit(autohintText())) {
    kxb_set_autohint_flag(o->buffer(), on ? 1 : 0);
    endEdit(o);
  }
}

void QVYRffFuncCharHinting::setOrighintFlag(bool useStored) {
  // The stored hints of an edited glyph cannot be brought back here.
  if (useStored || (glyphFlags() & 2)) return;
  // Storing the outline unchanged makes it the glyph's edited outline.
  if (QVYROutline* o = beginEdit(orighintText())) endEdit(o);
}

void QVYRffFuncCharHinting::toggleAutohintFlag() { setAutohintFlag(!(glyphFlags() & 4)); }
// With bit 2 set this passes true, which setOrighintFlag ignores; buttonMask leaves the button's
// bit out in that state.
void QVYRffFuncCharHinting::toggleOrighintFlag() { setOrighintFlag((glyphFlags() & 2) != 0); }

// Traced by flags: 0 gives 0, 1 gives both buttons (3), and 3 gives autohinting alone (1). Bit 4
// plays no part, so 5 gives 3 as well.
int QVYRffFuncCharHinting::buttonMask() {
  const uint32_t flags = glyphFlags();
  if (!(flags & 1)) return 0;
  const int both = QVYRffHintingWidget::AutohintButton | QVYRffHintingWidget::OrighintButton;
  return (flags & 2) ? QVYRffHintingWidget::AutohintButton : both;
}
