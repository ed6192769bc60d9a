#pragma once
// The helpers that find, focus and check the controls of a window: the tool bar layout by
// tag, focusing a control (bringing its tab sheets forward), finding the data-aware control
// of a field and a control's label, and the required-field check.
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "db/DataSet.h"
#include "ui/Widgets.h"

// Lays the tool bar's controls out by their tags 0, 1, 2, ...: for each tag in turn the
// first control with it, when visible, goes to the running position. Invisible controls,
// and controls whose tag is outside 0 to n-1 or repeats an earlier one, are not moved.
void OrganizaToolBar(ui::ToolBar* toolBar);

// Focuses a control: from its outermost ancestor inside the window down to the control,
// a tab sheet of a page control becomes the active page and what can take the focus gets it.
void FocaControle(QWidget* control);

// The data-aware edit, memo, look-up combo box or spin edit inside the container whose
// data field is `campo` (exact name), depth first; nullptr when there is none.
QWidget* LocalizaControlePorCampo(QWidget* container, const QString& campo);

// The label inside the container whose focus control is `control`; nullptr when none.
QLabel* LocalizaRotulo(QWidget* container, QWidget* control);

// The required-field check: the first field of the list that is null or has an empty text
// gets its control focused and the message "Atenção! O Campo <label> deve ser preenchido.
// Por favor verifique!", and the check ends with the silent abort.
void VerificaCamposObrigatorios(db::DataSet& dataSet, const QStringList& campos, QWidget* janela);

// Module-wide values the window bases keep (nothing reads them): the name of the base
// window shown last, and the flags the creation handlers set.
extern QString NomeUltimaTelaExibida;
extern bool TelaCriada;
extern bool ListaCriada;
