#pragma once
// The host's main window: the module's entry points behind buttons.
#include <QMainWindow>

#include "HostSession.h"
#include "Module.h"

class QComboBox;
class QSpinBox;

class HostWindow : public QMainWindow {
public:
    HostWindow(HostSession& session, Module& module);

private:
    void OpenCatalogue(bool modal);
    HostSession& session_;
    Module& module_;
};
