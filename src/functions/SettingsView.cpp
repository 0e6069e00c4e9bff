/*
 * Builds a settings view's controls from the function-settings table and keeps each control in
 * Bound beside its table row. LoadFromImage sets every bound control from the document image while
 * Loading is raised, so the change signals it sets off store nothing. A user change then reaches
 * StoreToImage, which rewrites every bound setting and records one step with the image as it was
 * before.
 */
#include "functions/SettingsView.h"
#include "core/Document.h"
#include "ui/TranslateForm.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

TSettingsView::TSettingsView(TDocument &document, const QString &name, QWidget *parent)
    : TChildView(document, name, SettingWindowCaption(name), parent) {}

const TFunctionSetting &TSettingsView::Setting(const QString &control) const {
  const TFunctionSetting *s = FindFunctionSetting(control);
  // The control must have a table row whose window is this view; in debug builds anything else
  // stops here.
  Q_ASSERT_X(s && s->Window == objectName(), "TSettingsView", "control missing from the settings table");
  return *s;
}

QComboBox *TSettingsView::AddList(const QString &control) {
  const TFunctionSetting &s = Setting(control);
  auto *list = new QComboBox(this);
  list->setObjectName(control);
  list->addItems(s.Entries);
  // Only a nonzero tag is copied onto the list, as its "tag" property.
  if (s.Tag) list->setProperty("tag", s.Tag);
  connect(list, &QComboBox::currentIndexChanged, this, &TSettingsView::ComborPropertiesChange);
  Bound.push_back({&s, list, nullptr});
  return list;
}

QCheckBox *TSettingsView::AddCheck(const QString &control, bool store) {
  const TFunctionSetting &s = Setting(control);
  auto *box = new QCheckBox(s.Caption, this);
  box->setObjectName(control);
  if (store) connect(box, &QCheckBox::toggled, this, &TSettingsView::ComborPropertiesChange);
  Bound.push_back({&s, nullptr, box});
  return box;
}

QLabel *TSettingsView::ListLabel(QComboBox *list) {
  const TFunctionSetting &s = Setting(list->objectName());
  QLabel *label = AddLabel(s.Label, s.Caption);
  label->setBuddy(list);   // the report finds a label's list through its buddy
  return label;
}

QLabel *TSettingsView::AddLabel(const QString &name, const QString &text) {
  auto *label = new QLabel(text, this);
  label->setObjectName(name);
  return label;
}

void TSettingsView::LoadFromImage() {
  Loading = true;
  TranslateIfSelected(this, true);
  for (const TBound &b : Bound) {
    // A list takes the entry position that SettingPosition gives; a check box is set from
    // SettingChecked.
    if (b.List) b.List->setCurrentIndex(SettingPosition(*b.Setting, Document.Image));
    else b.Check->setChecked(SettingChecked(*b.Setting, Document.Image));
  }
  // Runs after every control is set and while Loading is still raised, so a subclass can bring
  // dependent controls in line without storing.
  ControlsLoaded();
  Loading = false;
}

void TSettingsView::StoreToImage() {
  const TImage before = Document.Image;
  for (const TBound &b : Bound)
    StoreSetting(*b.Setting, b.List ? b.List->currentIndex() : int(b.Check->isChecked()), Document.Image);
  Storing = true;
  Document.Record(windowTitle(), before);
  Storing = false;
}

void TSettingsView::ComborPropertiesChange() {
  if (!Loading) StoreToImage();
}
