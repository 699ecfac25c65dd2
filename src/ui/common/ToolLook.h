#pragma once

#include <QIcon>
#include <QString>

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace vexa::ui {

// The same icon with a disabled state that cannot be mistaken for an enabled one: the style's own grey
// version of a grey icon looks almost unchanged, so the disabled state here is also faded.
QIcon clearlyDisabledIcon(const QIcon& icon);

// "<name>: not available yet", with the mnemonic marks and trailing blanks of `name` left out.
QString notAvailableText(const QString& name);

// An entry whose tool does not exist yet: disabled, and its tooltip and status hint say which tool that is.
// Call again after the entry's text changes (a new language).
void markNotAvailable(QAction* action);
void markNotAvailable(QWidget* widget, const QString& name);

// A field for names that the dictionary keeps in upper case: typed text turns upper case, the cursor stays.
void keepUpperCase(QLineEdit* edit);

// A labelled line edit in the next row of a two-column form: the label (text set later, with the language)
// leads to the field named `name`.
void addFormField(QGridLayout* grid, QWidget* parent, const char* name, QLabel*& label, QLineEdit*& edit);

} // namespace vexa::ui
